#pragma once
#include <vector>

namespace align {

// One feature seen in both pictures, in full-size pixel coordinates (pixel
// i's centre at i).
struct PointMatch {
  double x1, y1;  // in the first picture
  double x2, y2;  // in the second
  // Placed to a fraction of a pixel by correlation; otherwise the
  // detector's whole pixels of its pyramid level.
  bool refined = false;
};

using PointMatches = std::vector<PointMatch>;

}  // namespace align
