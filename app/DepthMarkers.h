#pragma once
#include "align/PairEstimate.h"
#include "draw/Bitmap.h"

namespace app {

// Small markers on the composite pane at the nearest point (a white cross)
// and the farthest (a black one) the measurement found, each outlined in
// the other colour so that it shows on any picture. The points lie in the
// second picture, which the pane shows at its origin at `scale`. Only on
// screen: a saved picture never carries them. On a pane of deviceRatio
// device pixels to a logical one the crosses keep their size on screen.
void DrawDepthMarkers(draw::Bitmap& pane, const align::PairEstimate& found, double scale,
                      double deviceRatio = 1.0);

}  // namespace app
