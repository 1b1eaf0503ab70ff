// Takes the README's pictures of the composer window: two generated pictures
// of a stereo pair opened, the 3D picture created and nudged, the window
// grabbed; then, when asked, the loupe at 2:1 over the ball near the camera,
// with the part of the window around it. Runs on Qt's offscreen platform;
// not installed.
//
//   tavrin-screenshot OUT.png [LOUPE.png]
#include <cstdio>
#include <string>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMenuBar>
#include <QPainter>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWheelEvent>

#include "app/ComposerDlg.h"
#include "qthost/ComposerWindow.h"
#include "qthost/LoupeWindow.h"
#include "qthost/QtWindowServices.h"
#include "res/ResourceIds.h"

namespace {

// One view of a small scene: things nearer the camera lie further apart
// between the two views (disparity, in pixels, halved to each side).
QImage DrawView(bool left) {
  QImage image(640, 480, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, 300);
  sky.setColorAt(0, QColor(120, 170, 230));
  sky.setColorAt(1, QColor(225, 235, 245));
  p.fillRect(0, 0, 640, 300, sky);
  p.fillRect(0, 300, 640, 180, QColor(110, 160, 80));
  const auto at = [left](double x, double disparity) { return x + (left ? disparity : -disparity) / 2; };
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(120, 120, 135));  // far hills
  p.drawPolygon(QPolygonF{QPointF(at(0, 0), 300), QPointF(at(160, 0), 170), QPointF(at(330, 0), 300)});
  p.drawPolygon(QPolygonF{QPointF(at(250, 0), 300), QPointF(at(450, 0), 150), QPointF(at(640, 0), 300)});
  p.setBrush(QColor(200, 90, 60));  // a house in the middle distance
  p.drawRect(QRectF(at(380, 14), 240, 130, 90));
  p.setBrush(QColor(90, 60, 50));
  p.drawPolygon(QPolygonF{QPointF(at(370, 14), 240), QPointF(at(445, 14), 185), QPointF(at(520, 14), 240)});
  p.setBrush(QColor(245, 210, 80));  // a ball near the camera
  p.drawEllipse(QPointF(at(190, 40), 390), 60, 60);
  p.setBrush(QColor(40, 110, 190));
  p.drawEllipse(QPointF(at(205, 40), 375), 18, 18);
  return image;
}

// The loupe over the ball, zoomed to 2:1, drawn into the window's picture
// where it stands on screen (the offscreen window grab has only the window),
// and the part of the window around it.
QImage LoupeShot(qthost::ComposerWindow& window) {
  window.RunCommand(res::ID_VIEW_LOUPE);
  QWidget& client = window.Client();
  const draw::Rect pane = window.Services().GetControlRect(res::IDC_COMPOSITE_PANE);
  const QPoint at(pane.left + 190, pane.top + 385);
  QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(client.mapToGlobal(at)), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(&client, &move);
  QWheelEvent wheel(QPointF(at), QPointF(client.mapToGlobal(at)), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&client, &wheel);
  QApplication::processEvents();

  QImage shot = window.grab().toImage();
  qthost::LoupeWindow& loupe = window.LoupeView();
  const QPoint pointer = client.mapTo(&window, at);
  const QRect loupeRect(loupe.geometry().topLeft() - window.mapToGlobal(QPoint(0, 0)), loupe.size());
  QPainter p(&shot);
  // The loupe as it paints itself: its pixels, frame and zoom label.
  p.drawPixmap(loupeRect.topLeft(), loupe.grab());
  // The pointer, as a small cross.
  p.setPen(QPen(Qt::white, 3));
  p.drawLine(pointer + QPoint(-6, 0), pointer + QPoint(6, 0));
  p.drawLine(pointer + QPoint(0, -6), pointer + QPoint(0, 6));
  p.setPen(QPen(Qt::black, 1));
  p.drawLine(pointer + QPoint(-6, 0), pointer + QPoint(6, 0));
  p.drawLine(pointer + QPoint(0, -6), pointer + QPoint(0, 6));
  p.end();
  const QRect around = loupeRect.united(QRect(pointer - QPoint(140, 120), QSize(280, 240))).adjusted(-20, -20, 20, 20);
  return shot.copy(around.intersected(shot.rect()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: tavrin-screenshot OUT.png [LOUPE.png]\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  QTemporaryDir folder;
  const QString firstPath = folder.filePath("chap.bmp");
  const QString secondPath = folder.filePath("ong.bmp");
  if (!DrawView(true).save(firstPath) || !DrawView(false).save(secondPath)) return 1;

  qthost::ComposerWindow window;
  app::CComposerDlg& composer = window.Composer();
  QStringList answers{firstPath, secondPath};
  window.Services().SetFileDialogHandler([&](const app::FileDialogRequest&, std::string& path) {
    if (answers.isEmpty()) return false;
    path = QFile::encodeName(answers.takeFirst()).toStdString();
    return true;
  });
  window.resize(1000, 700 + window.findChild<QMenuBar*>()->sizeHint().height());
  window.show();
  QApplication::processEvents();

  const auto press = [&](int id) {
    qobject_cast<QAbstractButton*>(window.Control(id))->click();
    QApplication::processEvents();
  };
  press(res::IDC_OPEN_FIRST);
  press(res::IDC_OPEN_SECOND);
  if (composer.m_firstLoaded == 0 || composer.m_secondLoaded == 0) {
    std::fprintf(stderr, "tavrin-screenshot: the window did not open the generated pictures\n");
    return 1;
  }
  press(res::IDC_CREATE_3D);
  press(res::IDC_SHIFT_LEFT_SMALL);
  press(res::IDC_SHIFT_LEFT_SMALL);
  QApplication::processEvents();
  if (!window.grab().save(QString::fromLocal8Bit(argv[1]))) return 1;
  if (argc == 3 && !LoupeShot(window).save(QString::fromLocal8Bit(argv[2]))) return 1;
  return 0;
}
