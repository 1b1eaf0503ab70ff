// The window on a 1024 x 768 screen (the platform's screen is set by the
// test's configuration), smaller than the window's least size elsewhere.
#include <QScreen>
#include <QTimer>
#include <QtTest>

#include "app/Settings.h"
#include "qthost/ComposerWindow.h"
#include "res/ResourceIds.h"
#include "support/TempFolder.h"

using qthost::ComposerWindow;

namespace {

QString Where(const QRect& r) { return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); }

}  // namespace

class SmallScreenTest : public QObject {
  Q_OBJECT
 private slots:
  // Un-maximised, from wherever the last run left it, the window is whole
  // on the available area of the screen it opens on, frame included: on a
  // 1024 x 768 screen, and on one with two device pixels to a pixel (as at
  // a scale factor of 2), smaller than the window's least size. The
  // column's first controls are still in it.
  void UnmaximisedWindowIsWholeOnTheScreen() {
    const QList<QScreen*> screens = QGuiApplication::screens();
    QCOMPARE(screens.size(), 2);
    const struct {
      int screen;
      std::optional<draw::Rect> kept;
    } cases[] = {
        {0, draw::Rect{0, 0, 920, 748}},  // the least size at the top left
        {0, draw::Rect{300, 200, 1300, 950}},
        {0, draw::Rect{-50, 500, 870, 1248}},
        {0, std::nullopt},  // the first run
        {1, draw::Rect{1024, 0, 1944, 748}},
        {1, draw::Rect{1100, 100, 1400, 300}},
    };
    for (const auto& c : cases) {
      QScreen* screen = screens[c.screen];
      QCOMPARE(screen->size() * screen->devicePixelRatio(), QSize(1024, 768));
      const QRect area = screen->availableGeometry();
      fixtures::TempFolder folder;
      app::SettingsFile file(folder / "settings");
      app::Settings settings;
      settings.window = c.kept;
      QVERIFY(file.Write(settings));
      ComposerWindow w;
      w.KeepSettingsIn(file);
      QRect frame;
      bool columnShown = false;
      QTimer::singleShot(0, &w, [&] {
        w.showNormal();
        // The window is fitted again once its frame is known.
        QTest::qWaitFor([&] { return area.contains(w.frameGeometry()); }, 2000);
        frame = w.frameGeometry();
        columnShown = w.Control(res::IDC_OPEN_FIRST)->geometry().bottom() < w.Client().height();
        w.done(0);
      });
      QCOMPARE(w.Run({}), 0);
      QVERIFY2(area.contains(frame), qPrintable(Where(frame) + " on " + Where(area)));
      QVERIFY(columnShown);
    }
  }
};

QTEST_MAIN(SmallScreenTest)
#include "SmallScreenTest.moc"
