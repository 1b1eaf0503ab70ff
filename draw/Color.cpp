/*
 * Holds the program's dialog-face colour, which starts at kDialogFaceColor. The setter keeps only
 * the low 24 bits, so kNoColor can never be stored.
 */
#include "draw/Color.h"

namespace draw {
namespace {

COLORREF g_dialogFaceColor = kDialogFaceColor;

}  // namespace

COLORREF DialogFaceColor() { return g_dialogFaceColor; }

void SetDialogFaceColor(COLORREF color) { g_dialogFaceColor = color & 0x00FFFFFFu; }

}  // namespace draw
