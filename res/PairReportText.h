#pragma once
#include <string>

#include "align/PairEstimate.h"

namespace res {

// The report under "Avtomatik tekislash", in Uzbek with decimal commas: the
// depth and how comfortable it is, then the vertical disparity left
// ("Qoldiq: 0,4 px (95%: 0,9 px)"); for a refused pair one line saying why.
std::string PairReportText(const align::PairEstimate& found);

// Its first line alone, for an alignment found: what stays true once a key
// has moved the vertical terms the residual was measured with.
std::string PairDepthText(const align::PairEstimate& found);

}  // namespace res
