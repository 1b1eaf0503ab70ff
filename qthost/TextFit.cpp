#include "qthost/TextFit.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRect>

namespace qthost {
namespace {

// Pixels between a push button's label and each side of the button: its
// frame and a little air, so that "RR" and "<<" do not touch the edges.
constexpr int kButtonSideGap = 3;
constexpr int kButtonTopGap = 1;
constexpr int kStretchStep = 5;

bool Fits(const QFont& font, const QString& text, QSize box, bool wrap) {
  const QFontMetrics metrics(font);
  if (wrap) {
    const QRect needed = metrics.boundingRect(QRect(0, 0, box.width(), 100000), Qt::TextWordWrap, text);
    return needed.height() <= box.height();
  }
  return metrics.horizontalAdvance(text) <= box.width() && metrics.height() <= box.height();
}

// Each of the text's own lines on one line of the box.
bool FitsUnbroken(const QFont& font, const QString& text, QSize box) {
  const QRect needed = QFontMetrics(font).boundingRect(QRect(0, 0, 100000, 100000), 0, text);
  return needed.width() <= box.width() && needed.height() <= box.height();
}

}  // namespace

QFont FittedFont(const QFont& face, const std::function<bool(const QFont&)>& fits) {
  QFont font = face;
  if (fits(font)) return font;
  while (font.pointSizeF() - 0.5 >= kSmallestPoints) {
    font.setPointSizeF(font.pointSizeF() - 0.5);
    if (fits(font)) return font;
  }
  if (font.pointSizeF() > kSmallestPoints) font.setPointSizeF(kSmallestPoints);
  for (int stretch = 100 - kStretchStep; stretch >= kNarrowestStretch; stretch -= kStretchStep) {
    font.setStretch(stretch);
    if (fits(font)) return font;
  }
  return font;
}

QFont FittedFont(const QFont& face, const QString& text, QSize box, bool wrap) {
  return FittedFont(face, [&](const QFont& font) { return Fits(font, text, box, wrap); });
}

QFont NarrowestFont(const QFont& face) {
  QFont font = face;
  if (font.pointSizeF() > kSmallestPoints) font.setPointSizeF(kSmallestPoints);
  font.setStretch(kNarrowestStretch);
  return font;
}

void FitControlText(QWidget& control) {
  // Until the layout gives it an area a control keeps the window's face.
  if (control.width() <= 0 || control.height() <= 0 || control.parentWidget() == nullptr) return;
  const QFont face = control.parentWidget()->font();
  if (auto* button = qobject_cast<QPushButton*>(&control)) {
    const QSize inside(control.width() - 2 * kButtonSideGap, control.height() - 2 * kButtonTopGap);
    control.setFont(FittedFont(face, button->text(), inside, false));
  } else if (auto* box = qobject_cast<QCheckBox*>(&control)) {
    // The box, its gap and the text: what the check box asks for.
    control.setFont(FittedFont(face, [box](const QFont& font) {
      box->setFont(font);
      return box->sizeHint().width() <= box->width();
    }));
  } else if (auto* label = qobject_cast<QLabel*>(&control)) {
    const QString text = label->text();
    const QSize area = control.size();
    if (!label->wordWrap()) {
      control.setFont(FittedFont(face, text, area, false));
      return;
    }
    // A wrapped text keeps its lines whole where a smaller or narrower face
    // allows, as the report's two lines do; so its depth line, alone after
    // a nudge, does not break in two at a larger face. Only a text too long
    // for that wraps.
    const QFont whole = FittedFont(face, [&](const QFont& font) { return FitsUnbroken(font, text, area); });
    control.setFont(FitsUnbroken(whole, text, area) ? whole : FittedFont(face, text, area, true));
  }
}

}  // namespace qthost
