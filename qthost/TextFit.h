#pragma once
#include <functional>

#include <QFont>
#include <QSize>
#include <QString>

class QWidget;

namespace qthost {

// No text of the window is set smaller than this.
constexpr double kSmallestPoints = 8.0;
// Letters are narrowed no further than this (percent of their width).
constexpr int kNarrowestStretch = 75;

// The first face that fits, trying the given face, then in half points
// down to kSmallestPoints, then at that size ever narrower letters down to
// kNarrowestStretch; the last of them when none fits.
QFont FittedFont(const QFont& face, const std::function<bool(const QFont&)>& fits);

// The desktop's sans font is wider than the face the texts were made for,
// so a text that would not fit its box is set smaller (and, at the
// smallest size, narrower) rather than clipped: on one line, or
// word-wrapped when wrap is set.
QFont FittedFont(const QFont& face, const QString& text, QSize box, bool wrap);

// The narrowest face a text may take: the smallest size, the narrowest
// letters.
QFont NarrowestFont(const QFont& face);

// Gives a composer control the face its text fits at its present size,
// starting again from the window's face: push buttons keep a little air
// inside their frame, check boxes need room for their box as well, static
// texts use their whole box.
void FitControlText(QWidget& control);

}  // namespace qthost
