#pragma once
#include <QFont>
#include <QRect>

#include "res/Templates.h"

namespace qthost {

// A template's font: its face ("MS Shell Dlg" stands for the desktop's sans
// font), point size and weight.
QFont DialogFont(const res::DialogTemplate& dialogTemplate);

// The dialog base units of a font as the Windows dialog manager takes them:
// the average width of the Latin letters (rounded half up) and the
// character height, in pixels.
struct DialogBaseUnits {
  int x = 0;
  int y = 0;
};
DialogBaseUnits BaseUnitsOf(const QFont& font);

// Dialog units to pixels: a horizontal unit is a quarter of the average
// character width, a vertical unit an eighth of the character height; each
// value is converted on its own and rounded to the nearest pixel.
QRect MapDialogRect(const DialogBaseUnits& units, int x, int y, int width, int height);

}  // namespace qthost
