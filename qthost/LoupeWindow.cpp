/*
 * Copies a rendered bitmap into a tool-tip window placed beside the pointer on the screen under
 * it, then paints the copy inside a frame with a zoom label. ShowAt stores the image and text that
 * paintEvent draws, so each call replaces what the next paint shows.
 */
#include "qthost/LoupeWindow.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "app/ScreenPlacement.h"

namespace qthost {
namespace {

// The +1 turns QRect's inclusive right and bottom into the edge just past the last pixel that
// draw::Rect takes.
draw::Rect DrawRectOf(const QRect& r) { return draw::Rect{r.left(), r.top(), r.right() + 1, r.bottom() + 1}; }

}  // namespace

LoupeWindow::LoupeWindow(QWidget* parent) : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
}

void LoupeWindow::ShowAt(const draw::Bitmap& pixels, QPoint globalPointer, int zoom) {
  const QImage view(reinterpret_cast<const uchar*>(pixels.Pixels()), pixels.Width(), pixels.Height(),
                    static_cast<qsizetype>(pixels.Width()) * 4, QImage::Format_RGB32);
  // The view only borrows the bitmap's memory, and the copy lets later repaints outlive it.
  image_ = view.copy();
  zoomText_ = QStringLiteral("%1:1").arg(zoom);
  // Device pixels: on a scaled screen the window is smaller in Qt's units.
  const qreal ratio = devicePixelRatioF();
  image_.setDevicePixelRatio(ratio);
  // The bitmap's size is converted to logical units, so a 200-pixel bitmap at ratio 2 gives 100,
  // plus one frame pixel on each side, 102.
  const draw::Size size{qRound(pixels.Width() / ratio) + 2 * kFrame, qRound(pixels.Height() / ratio) + 2 * kFrame};
  QScreen* screen = QGuiApplication::screenAt(globalPointer);
  if (screen == nullptr) screen = this->screen();
  const draw::Rect at = app::LoupeRect(DrawRectOf(screen->availableGeometry()), globalPointer.x(),
                                       globalPointer.y(), size, kPointerGap);
  setGeometry(QRect(at.left, at.top, at.Width(), at.Height()));
  if (!isVisible()) show();
  update();
}

void LoupeWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(QPoint(kFrame, kFrame), image_);
  painter.setPen(QColor(0x40, 0x40, 0x40));
  // Shrinking by one keeps the right and bottom frame lines inside the widget.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));

  // The zoom in the top left corner, on a patch of the face so that it
  // reads over any picture.
  QFont font = this->font();
  font.setPointSizeF(9);
  font.setBold(true);
  painter.setFont(font);
  const QFontMetrics metrics(font);
  const QRect label(kFrame, kFrame, metrics.horizontalAdvance(zoomText_) + 8, metrics.height() + 2);
  painter.fillRect(label, QColor(0xF0, 0xF0, 0xF0, 0xD0));
  painter.setPen(QColor(0x20, 0x20, 0x20));
  painter.drawText(label, Qt::AlignCenter, zoomText_);
}

}  // namespace qthost
