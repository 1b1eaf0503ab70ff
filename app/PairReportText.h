#pragma once
#include <string>

#include "align/PairEstimate.h"

namespace app {

// The report under "Avtomatik tekislash", in Uzbek with decimal commas: the
// depth and how comfortable it is, then the vertical disparity left
// ("Qoldiq: 0,4 px (95%: 0,9 px)"); for a refused pair one line saying why.
std::string PairReportText(const align::PairEstimate& found);

// A number with a decimal comma and at most `decimals` decimals, trailing
// zeros dropped ("100,8", "0,12", "0"); never "-0".
std::string DecimalComma(double value, int decimals);

}  // namespace app
