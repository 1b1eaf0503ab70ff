#pragma once
#include "align/Alignment.h"
#include "align/ComposerTerms.h"
#include "align/PointMatch.h"

namespace align {

// The stage after matching, free of any picture: fits the vertical
// disparity to the matches (threshold: the largest vertical residual of a
// match that agrees, in full-size pixels) and converts the fit into keypad
// fields, with the stereo window set by the horizontal parallax.
AlignmentResult AlignFromMatches(const PointMatches& matches, PictureSize first, bool swapped, double threshold);

// Fewer matches than this, or fewer that agree, is no alignment.
constexpr std::size_t kMinMatches = 20;

}  // namespace align
