#pragma once
#include <string>

// Numbers as the interface writes them: with a decimal comma.
namespace res {

// A fixed number of decimals with a comma ("2,0"); never "-0,0".
std::string FixedComma(double value, int decimals);

// A number with a decimal comma and at most `decimals` decimals, trailing
// zeros dropped ("100,8", "0,12", "0"); never "-0".
std::string DecimalComma(double value, int decimals);

}  // namespace res
