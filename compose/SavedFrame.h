#pragma once
#include <optional>

#include "draw/Rect.h"

namespace compose {

// The rectangle of the full-size 3D picture (of `picture` size) that a save
// of the whole picture writes: all of it, or what both eyes see (`shared`)
// when the common part is kept, in either case within the chosen frame when
// there is one. The pane's outline shows it and every save and export cuts
// to it, so that the two never disagree. Empty when nothing is left.
draw::Rect SavedFrame(draw::Size picture, const draw::Rect& shared, bool commonPart,
                      const std::optional<draw::Rect>& chosen);

// Whether a chosen frame has an area and lies inside a picture of that size.
bool FrameInside(const draw::Rect& frame, draw::Size picture);

}  // namespace compose
