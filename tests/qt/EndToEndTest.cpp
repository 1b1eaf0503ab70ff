// One user's session with the real window on Qt's offscreen platform: two
// pictures opened through the file dialogs, the 3D picture created and lined
// up on the keypad, both check boxes ticked, the whole picture saved, then a
// rectangle marked with two clicks on the composite pane and saved. Every
// step is a click on a widget or a pointer move; only the file dialogs are
// answered through the window services. The written files must hold exactly
// what the composer computes, headless, for the same presses, and the screen
// must show the composer's panes and the dotted cross-hairs while marking.
#include <QAbstractButton>
#include <QCheckBox>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QtTest>

#include "ModalDriver.h"
#include "app/ComposerDlg.h"
#include "support/HeadlessServices.h"
#include "app/PictureDialogs.h"
#include "qthost/ComposerWindow.h"
#include "qthost/QtWindowServices.h"
#include "res/ResourceIds.h"

namespace {

// The composite pane of this client area is 600 x 559: the pictures are
// wider, so the screen shows them reduced and the marked corners are scaled
// back up to the full-size picture.
constexpr int kClientWidth = 800;
constexpr int kClientHeight = 560;
constexpr int kPictureWidth = 720;
constexpr int kPictureHeight = 400;

// After "Yaratish 3D suratni": ">" twice, "A" (six up), "R" (half a degree
// clockwise).
const int kKeypad[] = {res::IDC_SHIFT_RIGHT_SMALL, res::IDC_SHIFT_RIGHT_SMALL, res::IDC_SHIFT_UP_LARGE,
                       res::IDC_ROTATE_CW_SMALL};
// The two corners clicked on the composite pane, in client coordinates.
const QPoint kCorner1(121, 81);
const QPoint kCorner2(461, 331);

// One view of the pair: every channel varies from pixel to pixel, so a
// misplaced, mixed-up or resampled pixel shows.
QImage MakeView(int seed) {
  QImage image(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
  for (int y = 0; y < kPictureHeight; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < kPictureWidth; ++x)
      row[x] = qRgb((x + 2 * y + seed) & 0xFF, (((x * y) >> 6) + seed) & 0xFF, ((x ^ y) * (seed + 1)) & 0xFF);
  }
  return image;
}

// A copy of the composer's pixels (0x00RRGGBB words) as a picture.
QImage ImageOf(const draw::Bitmap& bitmap) {
  QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_RGB32);
  for (int y = 0; y < bitmap.Height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < bitmap.Width(); ++x) row[x] = 0xFF000000u | (bitmap.Row(y)[x] & 0xFFFFFFu);
  }
  return image;
}

QRect QRectOf(const draw::Rect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

// The client area as the screen holds it: what the window last painted and
// flushed, not a fresh rendering of the widgets.
QImage OnScreen(QWidget& client) {
  QWidget* window = client.window();
  const QPoint origin = client.mapTo(window, QPoint(0, 0));
  return window->screen()
      ->grabWindow(window->winId(), origin.x(), origin.y(), client.width(), client.height())
      .toImage();
}

// Empty when both pictures have the same size and colours; otherwise the
// first difference.
QString FirstDifference(const QImage& got, const QImage& expected) {
  if (got.size() != expected.size())
    return QString("size %1 x %2, expected %3 x %4")
        .arg(got.width())
        .arg(got.height())
        .arg(expected.width())
        .arg(expected.height());
  for (int y = 0; y < got.height(); ++y)
    for (int x = 0; x < got.width(); ++x) {
      const QRgb a = got.pixel(x, y) & 0xFFFFFFu;
      const QRgb b = expected.pixel(x, y) & 0xFFFFFFu;
      if (a != b) return QString("pixel (%1, %2) is %3, expected %4").arg(x).arg(y).arg(a, 6, 16, QChar('0')).arg(b, 6, 16, QChar('0'));
    }
  return {};
}

// What the pane shows while the second corner is sought: the first corner's
// cross-hair (arms right and down to the pane's edges) stays as a marker,
// the second's (arms from the left and top edges, stopping short of the
// pointer) follows it; every fifth pixel of an arm is inverted.
QImage WithCrossHairs(QImage pane, QPoint first, QPoint second) {
  const auto invert = [&pane](int x, int y) { pane.setPixel(x, y, pane.pixel(x, y) ^ 0xFFFFFFu); };
  for (int x = first.x(); x < pane.width(); x += 5) invert(x, first.y());
  for (int y = first.y(); y < pane.height(); y += 5) invert(first.x(), y);
  for (int x = 0; x < second.x(); x += 5) invert(x, second.y());
  for (int y = 0; y < second.y(); y += 5) invert(second.x(), y);
  return pane;
}

QAbstractButton* ButtonWithText(const QWidget& parent, const QString& text) {
  QAbstractButton* found = nullptr;
  for (QAbstractButton* button : parent.findChildren<QAbstractButton*>()) {
    if (button->text() != text) continue;
    if (found != nullptr) return nullptr;  // a user could not tell which
    found = button;
  }
  return found;
}

// Where a user clicks a button: a push button anywhere, a check box on its
// box (the blank end right of its text takes no press).
QPoint ClickPoint(QAbstractButton& button) {
  if (auto* box = qobject_cast<QCheckBox*>(&button)) {
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    return box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).center();
  }
  return button.rect().center();
}

void Click(QAbstractButton& button) { QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, ClickPoint(button)); }

void ResetRecords() {
}

// What the composer computes for the session, headless: the panes once the
// whole picture is saved and the screen repainted, and the two saved
// pictures as the save passes left them for the encoder.
struct Computed {
  QRect compositePane;
  QImage compositeShown;
  QImage firstShown;
  QImage secondShown;
  QImage whole;
  QImage region;
};

Computed ComputeHeadless(const QString& firstFile, const QString& secondFile) {
  ResetRecords();
  app::HeadlessServices services;
  services.SetClientSize(kClientWidth, kClientHeight);
  app::CComposerDlg dlg(services);
  dlg.ShowSaveFrame(true);  // as the window starts
  dlg.OnSize(app::kSizeRestored, kClientWidth, kClientHeight);  // only counted, as the window's first
  dlg.OnSize(app::kSizeRestored, kClientWidth, kClientHeight);
  dlg.OnPaint();
  const auto press = [&](int id) {
    dlg.OnCommand(id);
    dlg.OnPaint();
  };
  services.QueueFileAnswer(true, QFile::encodeName(firstFile).toStdString());
  press(res::IDC_OPEN_FIRST);
  services.QueueFileAnswer(true, QFile::encodeName(secondFile).toStdString());
  press(res::IDC_OPEN_SECOND);
  press(res::IDC_CREATE_3D);
  for (int id : kKeypad) press(id);
  press(res::IDC_SWAP);
  press(res::IDC_BLACK_WHITE);

  Computed computed;
  // The save dialogs are cancelled: what would have been written is what
  // the save pass leaves in the layers.
  services.QueueDialogPress(res::IDC_SAVEWHOLE_SAVE);
  dlg.OnCommand(res::IDC_SAVE_3D);
  if (dlg.m_firstLayer.m_hObject != nullptr) computed.whole = ImageOf(*dlg.m_firstLayer.m_hObject);
  dlg.OnPaint();
  computed.compositePane = QRectOf(services.GetControlRect(res::IDC_COMPOSITE_PANE));
  computed.compositeShown = ImageOf(*services.GetPaneSurface(res::IDC_COMPOSITE_PANE));
  computed.firstShown = ImageOf(*services.GetPaneSurface(res::IDC_FIRST_PANE));
  computed.secondShown = ImageOf(*services.GetPaneSurface(res::IDC_SECOND_PANE));

  services.QueueDialogPress(res::IDC_SAVEWHOLE_MARK);
  dlg.OnCommand(res::IDC_SAVE_3D);
  for (QPoint corner : {kCorner1, kCorner2}) {
    dlg.OnMouseMove(corner.x(), corner.y());
    dlg.OnLButtonDown(corner.x(), corner.y());
  }
  if (dlg.m_secondLayer.m_hObject != nullptr) computed.region = ImageOf(*dlg.m_secondLayer.m_hObject);
  ResetRecords();
  return computed;
}

}  // namespace

class EndToEndTest : public QObject {
  Q_OBJECT
 private slots:
  void OpenCreateAlignSaveWholeAndMarkedRectangle() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString firstFile = folder.filePath("chap.bmp");
    const QString secondFile = folder.filePath("ong.bmp");
    const QString wholeFile = folder.filePath("butun.png");
    const QString regionFile = folder.filePath("qism.bmp");
    QVERIFY(MakeView(0).save(firstFile, "BMP"));
    QVERIFY(MakeView(37).save(secondFile, "BMP"));

    ResetRecords();
    qthost::ComposerWindow window;
    qthost::QtWindowServices& services = window.Services();
    app::CComposerDlg& composer = window.Composer();
    QWidget& client = window.Client();

    // The file dialogs get the four names in turn. A notice that a save
    // failed would wait for a click: it is read and closed.
    QStringList answers{firstFile, secondFile, wholeFile, regionFile};
    QList<app::FileDialogRequest> requests;
    QStringList notices;
    services.SetFileDialogHandler([&](const app::FileDialogRequest& request, std::string& path) {
      requests.append(request);
      if (answers.isEmpty()) return false;
      path = QFile::encodeName(answers.takeFirst()).toStdString();
      if (request.save) {
        QTimer::singleShot(0, [&notices] {
          if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            notices.append(box->text());
            box->close();
          }
        });
      }
      return true;
    });
    const auto settled = [&] { return !services.Screen().HasInvalidArea(); };
    const auto button = [&](int id) { return qobject_cast<QAbstractButton*>(window.Control(id)); };

    // A client area of a known size, whatever maximising would give, even
    // below the window's minimum.
    window.Client().setMinimumSize(0, 0);
    window.resize(kClientWidth, kClientHeight + window.findChild<QMenuBar*>()->sizeHint().height());
    window.show();
    QTRY_VERIFY(window.Control(res::IDC_OPEN_FIRST)->width() > 0);
    QCOMPARE(client.size(), QSize(kClientWidth, kClientHeight));
    QTRY_VERIFY(settled());

    for (const char* text : {"Ochish Birinchi rasmni", "Ochish Ikkinchi rasmni", "Yaratish 3D suratni"}) {
      QAbstractButton* b = ButtonWithText(client, text);
      QVERIFY2(b != nullptr, text);
      Click(*b);
      QTRY_VERIFY(settled());
    }
    QCOMPARE(composer.m_firstLoaded, 1);
    QCOMPARE(composer.m_secondLoaded, 1);
    QCOMPARE(composer.m_created, 1);
    for (int id : kKeypad) {
      Click(*button(id));
      QTRY_VERIFY(settled());
    }
    for (int id : {res::IDC_SWAP, res::IDC_BLACK_WHITE}) {
      Click(*button(id));
      QVERIFY(button(id)->isChecked());
      QTRY_VERIFY(settled());
    }
    QCOMPARE(composer.m_shiftX, 2);
    QCOMPARE(composer.m_shiftY, -6);
    QCOMPARE(composer.m_angle, 0.5);
    QCOMPARE(composer.m_swap, 1);
    QCOMPARE(composer.m_blackWhite, 1);

    // "Saqlash 3Dsuratni", then a choice in the real "How to Save".
    QAbstractButton* save = ButtonWithText(client, "Saqlash 3Dsuratni");
    QVERIFY(save != nullptr);
    QStringList dialogsSeen;
    const auto saveChoosing = [&](const QString& choice) {
      WhenModalOpens([&dialogsSeen, choice](QWidget& dialog) {
        dialogsSeen.append(dialog.windowTitle());
        if (QAbstractButton* b = ButtonWithText(dialog, choice)) Click(*b);
        else dialog.close();
      });
      Click(*save);
    };

    saveChoosing("Saqlash");
    QCOMPARE(dialogsSeen, QStringList{"How to Save"});
    QCOMPARE(notices, QStringList{});
    QVERIFY(QFileInfo::exists(wholeFile));
    QTRY_VERIFY(settled());  // the composite back at screen scale
    const QRect pane = QRectOf(services.GetControlRect(res::IDC_COMPOSITE_PANE));
    const QImage shown = OnScreen(client);

    saveChoosing("Belgilash");
    QCOMPARE(dialogsSeen, (QStringList{"How to Save", "How to Save"}));
    QCOMPARE(composer.m_markMode, 1);
    QTest::mouseMove(&client, kCorner1);
    QTRY_COMPARE(QPoint(composer.m_mouseX, composer.m_mouseY), kCorner1 - pane.topLeft());
    QTest::mouseClick(&client, Qt::LeftButton, Qt::NoModifier, kCorner1);
    QCOMPARE(composer.m_markMode, 2);
    QTest::mouseMove(&client, kCorner2);
    QTRY_COMPARE(QPoint(composer.m_mouseX, composer.m_mouseY), kCorner2 - pane.topLeft());
    // The cross-hairs show at once over the composite as it was on screen,
    // without a paint of the composer.
    const QImage marked =
        WithCrossHairs(shown.copy(pane), kCorner1 - pane.topLeft(), kCorner2 - pane.topLeft());
    QTRY_VERIFY2(FirstDifference(OnScreen(client).copy(pane), marked).isEmpty(),
                 qPrintable("cross-hairs: " + FirstDifference(OnScreen(client).copy(pane), marked)));
    QVERIFY(settled());
    QTest::mouseClick(&client, Qt::LeftButton, Qt::NoModifier, kCorner2);
    QCOMPARE(composer.m_markMode, 0);
    QCOMPARE(notices, QStringList{});
    QVERIFY(QFileInfo::exists(regionFile));
    QTRY_VERIFY(settled());

    QCOMPARE(requests.size(), 4);
    for (int i = 0; i < requests.size(); ++i) {
      QCOMPARE(requests[i].save, i >= 2);
      QCOMPARE(requests[i].filter, res::PictureDialogFilter());
    }
    QCOMPARE(requests[2].defaultExtension, std::string("jpg"));

    // Same presses, headless.
    const Computed computed = ComputeHeadless(firstFile, secondFile);
    QCOMPARE(pane, computed.compositePane);
    const struct {
      const char* what;
      QImage got;
      QImage expected;
    } comparisons[] = {
        {"composite pane", shown.copy(pane), computed.compositeShown},
        {"first preview", shown.copy(QRectOf(services.GetControlRect(res::IDC_FIRST_PANE))), computed.firstShown},
        {"second preview", shown.copy(QRectOf(services.GetControlRect(res::IDC_SECOND_PANE))),
         computed.secondShown},
        {"whole picture file", QImage(wholeFile), computed.whole},
        {"rectangle file", QImage(regionFile), computed.region},
    };
    for (const auto& c : comparisons) {
      QVERIFY2(!c.expected.isNull(), c.what);
      const QString difference = FirstDifference(c.got, c.expected);
      QVERIFY2(difference.isEmpty(), qPrintable(QString(c.what) + ": " + difference));
    }
    // The rectangle is a part of the full-size picture, larger than it was
    // marked on the reduced screen.
    QVERIFY(computed.region.width() > kCorner2.x() - kCorner1.x());
    QVERIFY(computed.region.width() < computed.whole.width());
  }
};

QTEST_MAIN(EndToEndTest)
#include "EndToEndTest.moc"
