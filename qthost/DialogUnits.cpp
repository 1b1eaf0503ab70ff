#include "qthost/DialogUnits.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QString>

#include "draw/MulDiv.h"

namespace qthost {

QFont DialogFont(const res::DialogTemplate& dialogTemplate) {
  const QString face = QString::fromStdString(dialogTemplate.fontFace);
  // The shell dialog face is a Windows alias; here it means the desktop's
  // general sans font, whatever fontconfig would otherwise guess for it.
  static const bool substituted = [] {
    QFont::insertSubstitution(QStringLiteral("MS Shell Dlg"),
                              QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    return true;
  }();
  (void)substituted;
  QFont font(face);
  font.setPointSize(dialogTemplate.pointSize);
  font.setWeight(dialogTemplate.bold ? QFont::Bold : QFont::Normal);
  return font;
}

DialogBaseUnits BaseUnitsOf(const QFont& font) {
  const QFontMetrics metrics(font);
  const int letters =
      metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  return DialogBaseUnits{(letters / 26 + 1) / 2, metrics.height()};
}

QRect MapDialogRect(const DialogBaseUnits& units, int x, int y, int width, int height) {
  return QRect(draw::MulDiv(x, units.x, 4), draw::MulDiv(y, units.y, 8), draw::MulDiv(width, units.x, 4),
               draw::MulDiv(height, units.y, 8));
}

}  // namespace qthost
