#pragma once
#include "draw/Rect.h"

namespace app {

// Where the loupe's window of this size goes beside a pointer on a screen
// (its available area, in the same coordinates): `gap` pixels right of and
// below the pointer, so that it never covers the point it magnifies; on the
// other side of the pointer along an axis where it would leave the screen
// there, and pushed inside when neither side has room. It lies whole on the
// screen whenever it is no larger than the screen.
draw::Rect LoupeRect(const draw::Rect& screen, int pointerX, int pointerY, draw::Size size, int gap);

// A window's frame (title bar included) as it may stand on a screen's
// available area: no larger than the area, and moved inside it, so that
// its title bar can always be reached.
draw::Rect FrameOnScreen(const draw::Rect& frame, const draw::Rect& screen);

}  // namespace app
