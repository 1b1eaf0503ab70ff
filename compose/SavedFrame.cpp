#include "compose/SavedFrame.h"

namespace compose {

draw::Rect SavedFrame(draw::Size picture, const draw::Rect& shared, bool commonPart,
                      const std::optional<draw::Rect>& chosen) {
  const draw::Rect kept = commonPart ? shared : draw::Rect{0, 0, picture.width, picture.height};
  // A frame chosen before a turn changed the picture's size keeps what
  // of it is still there.
  return chosen ? draw::IntersectRect(kept, *chosen) : kept;
}

bool FrameInside(const draw::Rect& frame, draw::Size picture) {
  return !frame.IsEmpty() && frame.left >= 0 && frame.top >= 0 && frame.right <= picture.width &&
         frame.bottom <= picture.height;
}

}  // namespace compose
