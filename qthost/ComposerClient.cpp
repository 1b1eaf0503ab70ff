#include "qthost/ComposerClient.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QResizeEvent>

#include "app/ComposerDlg.h"
#include "app/PaneScreen.h"
#include "qthost/QtWindowServices.h"
#include "res/ResourceIds.h"

namespace qthost {

ComposerClient::ComposerClient(QWidget* parent) : QWidget(parent) {
  // Qt fills what it repaints with the window's fixed face colour before
  // the paint: that is the erasing of everything outside the panes.
  setAutoFillBackground(true);
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);
}

void ComposerClient::Attach(app::CComposerDlg& composer, QtWindowServices& services) {
  composer_ = &composer;
  services_ = &services;
}

int ComposerClient::SizeTypeOf(Qt::WindowStates state) {
  if (state & Qt::WindowMinimized) return app::kSizeMinimized;
  if (state & Qt::WindowMaximized) return app::kSizeMaximized;
  return app::kSizeRestored;
}

void ComposerClient::paintEvent(QPaintEvent* event) {
  if (composer_ == nullptr) return;
  if (services_->FileWorkRunning()) {
    // The composer is busy writing or reading a picture: the panes as they
    // are.
    QPainter painter(this);
    services_->PaintClient(painter);
    return;
  }
  services_->BeginClientPaint();
  if (services_->FollowDevicePixelRatio()) composer_->OnDevicePixelRatioChange();
  // Only invalidated areas make the composer paint; an exposure or a pane
  // presented after marking only shows the pane pixels as they are.
  const bool composerPaints = services_->Screen().HasInvalidArea();
  if (composerPaints) composer_->OnPaint();

  QPainter painter(this);
  services_->PaintClient(painter);
  if (!composerPaints) return;

  // Invalidation takes whole every pane the composer redraws for it, but a
  // pane forced by its dirty flag alone may have been drawn beyond this
  // paint's region; those parts are shown by one more paint, which draws
  // pixels only.
  QRegion rest;
  for (int id : services_->PanesDrawnInPaint()) {
    const draw::Rect r = services_->Screen().ControlRect(id);
    if (!r.IsEmpty()) rest += QRect(r.left, r.top, r.Width(), r.Height());
  }
  rest -= event->region();
  if (!rest.isEmpty()) update(rest);
}

void ComposerClient::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (composer_ == nullptr) return;
  composer_->OnSize(SizeTypeOf(window()->windowState()), width(), height());
}

void ComposerClient::mouseMoveEvent(QMouseEvent* event) {
  if (composer_ == nullptr) return;
  const QPoint at = event->position().toPoint();
  composer_->OnMouseMove(at.x(), at.y());
}

void ComposerClient::mousePressEvent(QMouseEvent* event) {
  if (composer_ == nullptr || event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  const QPoint at = event->position().toPoint();
  composer_->OnLButtonDown(at.x(), at.y());
}

void ComposerClient::mouseReleaseEvent(QMouseEvent* event) {
  if (composer_ == nullptr || event->button() != Qt::LeftButton) {
    QWidget::mouseReleaseEvent(event);
    return;
  }
  const QPoint at = event->position().toPoint();
  composer_->OnLButtonUp(at.x(), at.y());
}

}  // namespace qthost
