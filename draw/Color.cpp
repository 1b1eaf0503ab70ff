#include "draw/Color.h"

namespace draw {

COLORREF DialogFaceColor() { return kDialogFaceColor; }

}  // namespace draw
