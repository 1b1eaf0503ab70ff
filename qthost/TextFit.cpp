#include "qthost/TextFit.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRect>

namespace qthost {
namespace {

constexpr double kSmallest = 6.0;
// Pixels between a push button's label and each side of the button: its
// frame and a little air, so that "RR" and "<<" do not touch the edges.
constexpr int kButtonSideGap = 3;
constexpr int kButtonTopGap = 1;

bool Fits(const QFont& font, const QString& text, QSize box, bool wrap) {
  const QFontMetrics metrics(font);
  if (wrap) {
    const QRect needed = metrics.boundingRect(QRect(0, 0, box.width(), 100000), Qt::TextWordWrap, text);
    return needed.height() <= box.height();
  }
  return metrics.horizontalAdvance(text) <= box.width() && metrics.height() <= box.height();
}

}  // namespace

QFont FittedFont(const QFont& face, const QString& text, QSize box, bool wrap) {
  QFont font = face;
  while (font.pointSizeF() > kSmallest && !Fits(font, text, box, wrap)) font.setPointSizeF(font.pointSizeF() - 0.5);
  return font;
}

void FitControlText(QWidget& control) {
  // Until the layout gives it an area a control keeps the window's face.
  if (control.width() <= 0 || control.height() <= 0 || control.parentWidget() == nullptr) return;
  const QFont face = control.parentWidget()->font();
  if (auto* button = qobject_cast<QPushButton*>(&control)) {
    const QSize inside(control.width() - 2 * kButtonSideGap, control.height() - 2 * kButtonTopGap);
    control.setFont(FittedFont(face, button->text(), inside, false));
  } else if (auto* label = qobject_cast<QLabel*>(&control)) {
    control.setFont(FittedFont(face, label->text(), control.size(), label->wordWrap()));
  }
}

}  // namespace qthost
