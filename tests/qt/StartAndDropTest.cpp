// The window started with files, and files dropped on it, on Qt's offscreen
// platform.
#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QUrl>
#include <QtTest>

#include "ModalDriver.h"
#include "app/ComposerDlg.h"
#include "qthost/ComposerWindow.h"
#include "qthost/QtWindowServices.h"
#include "res/ResourceIds.h"
#include "support/PictureFixtures.h"
#include "support/StereoFixtures.h"
#include "support/TempFolder.h"

using qthost::ComposerWindow;

namespace {

std::uint32_t Gradient(int x, int y) {
  return static_cast<std::uint32_t>((x * 9 & 0xFF) << 16 | (y * 13 & 0xFF) << 8 | 0x40);
}
std::uint32_t Stripes(int x, int y) { return (x / 4 + y / 4) % 2 ? 0x2060C0u : 0xE0A020u; }

// A drop of these files at a point of the window's client area.
void Drop(ComposerWindow& w, const QStringList& files, QPoint clientPoint) {
  QMimeData data;
  QList<QUrl> urls;
  for (const QString& file : files) urls.append(QUrl::fromLocalFile(file));
  data.setUrls(urls);
  const QPointF at = w.Client().mapTo(&w, clientPoint);
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&w, &enter);
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&w, &drop);
}

QPoint CentreOf(ComposerWindow& w, int pane) {
  const draw::Rect r = w.Services().GetControlRect(pane);
  return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

}  // namespace

class StartAndDropTest : public QObject {
  Q_OBJECT

  fixtures::TempFolder folder;
  std::string left = folder.Write("beach_left.jpg", fixtures::MakeJpeg(40, 30, Gradient));
  std::string right = folder.Write("beach_right.jpg", fixtures::MakeJpeg(40, 30, Stripes));
  std::string mpo =
      folder.Write("beach.mpo", fixtures::MakeMpo({{fixtures::ReadAll(left), fixtures::kMpBaselinePrimary},
                                                   {fixtures::ReadAll(right), fixtures::kMpDisparity}}));

 private slots:
  // "tavrin FIRST SECOND" and "tavrin STEREOFILE": the pair loaded, in its
  // order, and the 3D picture created and on screen. No names: as always.
  void StartsWithThePairLoadedAndCreated_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("created");
    QTest::newRow("none") << QStringList{} << 0;
    QTest::newRow("two pictures, right first")
        << QStringList{QString::fromStdString(right), QString::fromStdString(left)} << 1;
    QTest::newRow("stereo file") << QStringList{QString::fromStdString(mpo)} << 1;
    QTest::newRow("one plain picture") << QStringList{QString::fromStdString(left)} << 0;
  }
  void StartsWithThePairLoadedAndCreated() {
    QFETCH(QStringList, names);
    QFETCH(int, created);
    std::vector<std::string> paths;
    for (const QString& name : names) paths.push_back(name.toStdString());
    ComposerWindow w;
    int loadedAtStart = -1;
    bool compositeShown = false;
    const auto look = [&] {
      loadedAtStart = w.Composer().m_firstLoaded + w.Composer().m_secondLoaded;
      QTRY_VERIFY(w.Control(res::IDC_OPEN_FIRST)->width() > 0);
      // The composite pane shows more than its face colour once created.
      const draw::Rect r = w.Services().GetControlRect(res::IDC_COMPOSITE_PANE);
      const QImage screen = w.Client().grab().toImage();
      const QRgb centre = screen.pixel((r.left + r.right) / 2, (r.top + r.bottom) / 2);
      const QRgb corner = screen.pixel(r.left + 3, r.top + 3);
      compositeShown = centre != corner;
      w.done(-1);
    };
    // A single plain picture is no pair: its notice comes before the window
    // runs, and the window is looked at once it has been read.
    bool noticeShown = false;
    if (names.size() == 1 && !created) {
      WhenModalOpens([&](QWidget& notice) {
        noticeShown = true;
        notice.close();
        QTimer::singleShot(0, look);
      });
    } else {
      QTimer::singleShot(0, look);
    }
    QCOMPARE(w.Run(paths), -1);
    QCOMPARE(noticeShown, names.size() == 1 && !created);
    QCOMPARE(w.Composer().m_created, created);
    QCOMPARE(loadedAtStart, created ? 2 : 0);
    QCOMPARE(compositeShown, created == 1);
    if (created) {
      // The left view (Gradient: blue 0x40 in every pixel) is the first.
      QCOMPARE(w.Composer().m_firstOriginal.m_hObject->Row(0)[0] & 0xFF, 0x40u);
    }
  }

  // "Ochish stereo juftlikni": one dialog of existing files, starting in
  // the last folder, in which two pictures are chosen at once.
  void PairDialogTakesTwoFiles() {
    ComposerWindow w;
    w.show();
    QTRY_VERIFY(w.Control(res::IDC_OPEN_FIRST)->width() > 0);
    w.Composer().NoteFolderOf(left);
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    QString shownFolder;
    QStringList filters;
    WhenModalOpens([&](QWidget& modal) {
      auto* dialog = qobject_cast<QFileDialog*>(&modal);
      if (dialog == nullptr) {
        modal.close();
        return;
      }
      mode = dialog->fileMode();
      shownFolder = dialog->directory().absolutePath();
      filters = dialog->nameFilters();
      if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        edit->setText(QStringLiteral("\"beach_right.jpg\" \"beach_left.jpg\""));
      QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    });
    w.MenuAction(res::IDC_OPEN_STEREO_PAIR)->trigger();
    QCOMPARE(mode, QFileDialog::ExistingFiles);
    QCOMPARE(shownFolder, QString::fromStdString(folder.path()));
    QVERIFY(filters.join(' ').contains(QStringLiteral("*.mpo")));
    QCOMPARE(w.Composer().m_firstLoaded + w.Composer().m_secondLoaded, 2);
    QCOMPARE(w.Composer().m_firstOriginal.m_hObject->Row(0)[0] & 0xFF, 0x40u);
  }

  // One picture fills the pane it is dropped on; two pictures or a stereo
  // file fill both wherever they land; a picture beside the panes (said in
  // a notice), or something that is no local file, changes nothing.
  void DropFillsThePaneOrBoth() {
    ComposerWindow w;
    w.Client().setMinimumSize(0, 0);
    w.resize(1000, 700 + w.findChild<QMenuBar*>()->sizeHint().height());
    w.show();
    QTRY_VERIFY(w.Control(res::IDC_OPEN_FIRST)->width() > 0);
    app::CComposerDlg& c = w.Composer();

    // A plain picture beside the panes is no pair: a notice says so.
    bool noticed = false;
    WhenModalOpens([&](QWidget& notice) {
      noticed = true;
      notice.close();
    });
    Drop(w, {QString::fromStdString(left)}, QPoint(2, 2));
    QVERIFY(noticed);
    QCOMPARE(c.m_firstLoaded + c.m_secondLoaded, 0);
    Drop(w, {QString::fromStdString(right)}, CentreOf(w, res::IDC_SECOND_PANE));
    QCOMPARE(c.m_firstLoaded, 0);
    QCOMPARE(c.m_secondLoaded, 1);
    Drop(w, {QString::fromStdString(left)}, CentreOf(w, res::IDC_FIRST_PANE));
    QCOMPARE(c.m_firstLoaded, 1);

    const draw::HBITMAP before = c.m_firstOriginal.m_hObject;
    Drop(w, {QString::fromStdString(mpo)}, CentreOf(w, res::IDC_SECOND_PANE));
    QVERIFY(c.m_firstOriginal.m_hObject != before);
    QCOMPARE(c.m_firstOriginal.m_hObject->Row(0)[0] & 0xFF, 0x40u);

    const draw::HBITMAP second = c.m_secondOriginal.m_hObject;
    Drop(w, {QString::fromStdString(right), QString::fromStdString(left)}, QPoint(2, 2));
    QVERIFY(c.m_secondOriginal.m_hObject != second);
    QCOMPARE(c.m_firstOriginal.m_hObject->Row(0)[0] & 0xFF, 0x40u);

    const draw::HBITMAP kept = c.m_firstOriginal.m_hObject;
    QMimeData text;
    text.setText(QString::fromStdString(left));
    QDropEvent drop(QPointF(w.Client().mapTo(&w, CentreOf(w, res::IDC_FIRST_PANE))), Qt::CopyAction, &text,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &drop);
    QCOMPARE(c.m_firstOriginal.m_hObject, kept);
  }
};

QTEST_MAIN(StartAndDropTest)
#include "StartAndDropTest.moc"
