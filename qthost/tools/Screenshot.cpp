// Takes the README's picture of the composer window: two generated pictures
// of a stereo pair opened, the 3D picture created and nudged, the window
// grabbed. Runs on Qt's offscreen platform; not installed.
//
//   tavrin-screenshot OUT.png
#include <cstdio>
#include <string>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMenuBar>
#include <QPainter>
#include <QTemporaryDir>

#include "app/ComposerDlg.h"
#include "qthost/ComposerWindow.h"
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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tavrin-screenshot OUT.png\n");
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
  return window.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
