#pragma once
#include <climits>

namespace imaging {

// Truncation toward zero of a double into an int. Values an int cannot hold
// saturate (a not-a-number becomes 0) instead of being undefined, so that an
// absurd factor or angle can only make a run fail, never crash it.
inline int TruncToInt(double value) {
  if (!(value == value)) return 0;
  if (value >= 2147483647.0) return INT_MAX;
  if (value <= -2147483648.0) return INT_MIN;
  return static_cast<int>(value);
}

}  // namespace imaging
