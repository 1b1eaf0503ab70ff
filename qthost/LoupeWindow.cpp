#include "qthost/LoupeWindow.h"

#include <QPainter>

namespace qthost {
namespace {

constexpr int kPointerGap = 16;

}  // namespace

LoupeWindow::LoupeWindow(QWidget* parent) : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
}

void LoupeWindow::ShowAt(const draw::Bitmap& pixels, QPoint globalPointer) {
  const QImage view(reinterpret_cast<const uchar*>(pixels.Pixels()), pixels.Width(), pixels.Height(),
                    static_cast<qsizetype>(pixels.Width()) * 4, QImage::Format_RGB32);
  image_ = view.copy();
  // Device pixels: on a scaled screen the window is smaller in Qt's units.
  const qreal ratio = devicePixelRatioF();
  image_.setDevicePixelRatio(ratio);
  const QSize size(qRound(pixels.Width() / ratio), qRound(pixels.Height() / ratio));
  setGeometry(QRect(globalPointer + QPoint(kPointerGap, kPointerGap), size));
  if (!isVisible()) show();
  update();
}

void LoupeWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(QPoint(0, 0), image_);
}

}  // namespace qthost
