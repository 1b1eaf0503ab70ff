#pragma once
#include <QFont>
#include <QSize>
#include <QString>

class QWidget;

namespace qthost {

// The desktop's sans font is wider than the face the texts were made for,
// so a text that would not fit its control is set smaller, in half points
// down from face (no smaller than 6 points), rather than clipped: on one
// line, or word-wrapped when wrap is set.
QFont FittedFont(const QFont& face, const QString& text, QSize box, bool wrap);

// Gives a composer control the face its text fits at its present size,
// starting again from the window's face: push buttons keep a little air
// inside their frame, static texts use their whole box. Check boxes keep
// their face; the window's minimum size leaves room for them.
void FitControlText(QWidget& control);

}  // namespace qthost
