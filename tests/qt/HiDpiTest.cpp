// The window on a screen of scale 2 (Qt's offscreen platform, scaled): the
// panes reach the screen at its device pixels, one to one, and the loupe
// keeps its size.
#include <QMenuBar>
#include <QTemporaryDir>
#include <QtTest>

#include "ModalDriver.h"
#include "PatternPair.h"
#include "app/ComposerDlg.h"
#include "app/Loupe.h"
#include "qthost/ComposerWindow.h"
#include "qthost/LoupeWindow.h"
#include "qthost/QtWindowServices.h"
#include "res/ResourceIds.h"

using qthost::ComposerWindow;

class HiDpiTest : public QObject {
  Q_OBJECT
 private slots:
  void PanesAndLoupeAreDrawnAtDevicePixels() {
    ComposerWindow w;
    w.Client().setMinimumSize(0, 0);
    w.resize(900, 600 + w.findChild<QMenuBar*>()->sizeHint().height());
    w.show();
    QTRY_VERIFY(w.Control(res::IDC_OPEN_FIRST)->width() > 0);
    QCOMPARE(w.Client().devicePixelRatioF(), 2.0);
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));

    QTemporaryDir dir;
    QVERIFY(qttest::OpenPatternPair(w, dir));
    w.RunCommand(res::IDC_CREATE_3D);
    QTRY_VERIFY(!w.Services().Screen().HasInvalidArea());

    // What the client area shows, device pixel for device pixel, is what
    // each pane holds.
    const QImage screen = w.Client().grab().toImage();
    QCOMPARE(screen.devicePixelRatio(), 2.0);
    for (int id : {res::IDC_COMPOSITE_PANE, res::IDC_FIRST_PANE, res::IDC_SECOND_PANE}) {
      const draw::Rect rect = w.Services().GetControlRect(id);
      const draw::Bitmap& pane = *w.Services().GetPaneSurface(id);
      QCOMPARE(pane.Width(), 2 * rect.Width());
      QCOMPARE(pane.Height(), 2 * rect.Height());
      for (int y = 0; y < pane.Height(); ++y)
        for (int x = 0; x < pane.Width(); ++x)
          if ((screen.pixel(2 * rect.left + x, 2 * rect.top + y) & 0xFFFFFFu) != (pane.Row(y)[x] & 0xFFFFFFu))
            QFAIL(qPrintable(QString("pane %1 pixel %2,%3").arg(id).arg(x).arg(y)));
    }

    // The loupe: 256 logical pixels a side as at scale 1, 512 device ones.
    QTest::keyClick(FocusIn(w), Qt::Key_Z);
    const draw::Rect pane = w.Services().GetControlRect(res::IDC_COMPOSITE_PANE);
    QTest::mouseMove(&w.Client(), QPoint(pane.left + 200, pane.top + 150));
    QTRY_VERIFY(w.LoupeView().isVisible());
    QCOMPARE(w.LoupeView().Image().size(), QSize(2 * app::Loupe::kSide, 2 * app::Loupe::kSide));
    QCOMPARE(w.LoupeView().size(), QSize(app::Loupe::kSide + 2, app::Loupe::kSide + 2));
  }
};

int main(int argc, char** argv) {
  // Before the application exists: the scale of every screen.
  qputenv("QT_SCALE_FACTOR", "2");
  QApplication app(argc, argv);
  HiDpiTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "HiDpiTest.moc"
