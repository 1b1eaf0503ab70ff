#pragma once
#include <vector>

namespace align {

// One feature seen in both pictures, in full-size pixel coordinates (pixel
// i's centre at i).
struct PointMatch {
  double x1, y1;  // in the first picture
  double x2, y2;  // in the second
  // The coarser of the two features' detector pyramid levels: positions
  // from level 0 are good to a fraction of a pixel, each level up less so.
  int level = 0;
};

using PointMatches = std::vector<PointMatch>;

}  // namespace align
