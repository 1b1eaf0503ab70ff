#pragma once
#include <vector>

namespace align {

// One feature seen in both pictures, in full-size pixel coordinates (pixel
// i's centre at i).
struct PointMatch {
  double x1, y1;  // in the first picture
  double x2, y2;  // in the second
};

using PointMatches = std::vector<PointMatch>;

}  // namespace align
