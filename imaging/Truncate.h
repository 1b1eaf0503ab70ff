#pragma once
#include <climits>

namespace imaging {

// Truncation toward zero of a double into an int, as every conversion of
// the pixel rules does it. Values an int cannot hold saturate (a
// not-a-number becomes 0) instead of being undefined, so that an absurd
// factor, angle or offset can only make a run fail, never crash it. The
// lowest value is -INT_MAX, so that the result can always be negated (a
// placement's source offset is the negated position).
inline int TruncToInt(double value) {
  if (!(value == value)) return 0;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= -static_cast<double>(INT_MAX)) return -INT_MAX;
  return static_cast<int>(value);
}

}  // namespace imaging
