#pragma once
#include <QImage>
#include <QWidget>

#include "draw/Bitmap.h"

namespace qthost {

// The loupe's frameless window: shows the pixels app::Loupe rendered, one
// picture pixel per device pixel, beside the pointer. It takes neither the
// focus nor the pointer.
class LoupeWindow : public QWidget {
  Q_OBJECT
 public:
  explicit LoupeWindow(QWidget* parent);

  // Shows the pixels with the window's top-left corner just below and right
  // of the pointer (global coordinates), so that it never covers the point
  // it magnifies.
  void ShowAt(const draw::Bitmap& pixels, QPoint globalPointer);
  // What it now shows, for the tests.
  const QImage& Image() const { return image_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage image_;
};

}  // namespace qthost
