#pragma once
#include <climits>
#include <cmath>

namespace compose {

// A double converted to int toward zero, as everywhere in the composer.
// Values beyond the int range (only reachable with absurd offsets) stay at
// its ends instead of being undefined; NaN becomes 0.
inline int TruncToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= -static_cast<double>(INT_MAX)) return -INT_MAX;
  return static_cast<int>(value);
}

}  // namespace compose
