#pragma once
#include <QImage>
#include <QString>
#include <QWidget>

#include "draw/Bitmap.h"

namespace qthost {

// The loupe's frameless window: shows the pixels app::Loupe rendered, one
// picture pixel per device pixel, inside a one-pixel frame, with its zoom
// ("2:1") in a corner. It takes neither the focus nor the pointer.
class LoupeWindow : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kPointerGap = 16;
  static constexpr int kFrame = 1;

  explicit LoupeWindow(QWidget* parent);

  // Shows the pixels beside the pointer (global coordinates), below and
  // right of it where the screen under the pointer has room, else on the
  // other side, so that it never covers the point it magnifies and is
  // always whole on that screen.
  void ShowAt(const draw::Bitmap& pixels, QPoint globalPointer, int zoom);
  // What it now shows, for the tests.
  const QImage& Image() const { return image_; }
  const QString& ZoomText() const { return zoomText_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage image_;
  QString zoomText_;
};

}  // namespace qthost
