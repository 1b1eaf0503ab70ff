#pragma once
#include "align/GreyPicture.h"

namespace align {

// A feature match placed to a fraction of a pixel: the first picture's
// point on a whole pixel, the second's where a patch around it correlates
// best, with a parabola through the peak in each direction. Feature
// positions themselves are whole pixels of their pyramid level, which
// makes a residual of zero out of anything under half a pixel (and of a
// whole working pixel a few full-size pixels). Coordinates are the working
// copies' pixels.
struct SubpixelMatch {
  double x1 = 0, y1 = 0;
  double x2 = 0, y2 = 0;
};

// Nothing (false) where the patch is too near an edge, too flat, or its
// correlation has no clear peak within the search.
bool RefineMatch(const GreyPicture& first, const GreyPicture& second, double x1, double y1, double x2, double y2,
                 SubpixelMatch& refined);

}  // namespace align
