#pragma once
#include "align/PairEstimate.h"
#include "compose/Geometry.h"

namespace align {

// The geometry the composer lays the first picture with once a pair is
// measured: every term found, with the user's own terms added as keys
// would add them (whole-pixel shifts saturating, the zoom's percent points
// added to the zoom found). With the user's terms neutral it is exactly
// what was found. The user's frame of the saved picture is kept as given.
// The window, the command line, the batch and the reports
// all take it from here.
compose::Geometry AlignedGeometry(const PairEstimate& found, const compose::Geometry& added = {});

}  // namespace align
