// The composer's real window on Qt's offscreen platform: its controls where
// the layout put them, commands from buttons, menu items and keys, pointer
// events over the panes, and the pane pixels on screen.
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>

#include "ModalDriver.h"
#include "PatternPair.h"
#include "app/AlignmentReadout.h"
#include "app/ComposerDlg.h"
#include "app/Loupe.h"
#include "draw/Color.h"
#include "draw/Paint.h"
#include "qthost/ComposerWindow.h"
#include "qthost/LoupeWindow.h"
#include "qthost/QtWindowServices.h"
#include "res/ResourceIds.h"
#include "res/Templates.h"

using qthost::ComposerWindow;

namespace {

constexpr int kClientWidth = 1000;
constexpr int kClientHeight = 700;

// The window shown (not maximised) with a 1000 x 700 client area, laid out.
// That is below the window's minimum width when the desktop's font runs
// wide, so the minimum is lifted: these tests are about other things.
struct ShownWindow {
  ShownWindow() {
    window.Client().setMinimumSize(0, 0);
    window.resize(kClientWidth, kClientHeight + window.findChild<QMenuBar*>()->sizeHint().height());
    window.show();
    // The first size notification is only counted; the first paint lays out.
    QTRY_VERIFY(window.Control(res::IDC_OPEN_FIRST)->width() > 0);
  }
  QAbstractButton* Button(int id) { return qobject_cast<QAbstractButton*>(window.Control(id)); }
  QImage Screen() { return window.Client().grab().toImage(); }

  ComposerWindow window;
};

QList<QWidget*> TabOrder(QWidget& window) {
  QList<QWidget*> order;
  for (QWidget* w = window.nextInFocusChain(); w != &window; w = w->nextInFocusChain())
    if (w->focusPolicy() & Qt::TabFocus) order.append(w);
  return order;
}

// Pointer events that reach a widget, in its coordinates.
struct PointerLog : QObject {
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseMove)
      moves.append(static_cast<QMouseEvent*>(event)->position().toPoint());
    if (event->type() == QEvent::MouseButtonPress)
      presses.append(static_cast<QMouseEvent*>(event)->position().toPoint());
    return false;
  }
  QList<QPoint> moves;
  QList<QPoint> presses;
};

QRect QRectOf(const draw::Rect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

}  // namespace

class ComposerWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void ControlsStandWhereTheLayoutPutThem() {
    ShownWindow shown;
    ComposerWindow& w = shown.window;
    QCOMPARE(w.windowTitle(), QString("Tavrin"));
    QCOMPARE(w.Client().size(), QSize(kClientWidth, kClientHeight));
    // Client coordinates begin under the menu bar.
    QCOMPARE(w.Client().mapTo(&w, QPoint(0, 0)).y(), w.findChild<QMenuBar*>()->geometry().bottom() + 1);

    // The figures of a 1000 x 700 client area.
    QCOMPARE(QRectOf(w.Services().GetControlRect(res::IDC_COMPOSITE_PANE)), QRect(1, 1, 750, 699));
    QCOMPARE(QRectOf(w.Services().GetControlRect(res::IDC_FIRST_PANE)), QRect(754, 1, 244, 175));
    QCOMPARE(QRectOf(w.Services().GetControlRect(res::IDC_SECOND_PANE)), QRect(754, 199, 244, 175));
    QCOMPARE(w.Control(res::IDC_OPEN_FIRST)->geometry(), QRect(754, 178, 244, 18));
    QCOMPARE(w.Control(res::IDC_OPEN_SECOND)->geometry(), QRect(754, 377, 244, 18));
    QCOMPARE(w.Control(res::IDC_CREATE_3D)->geometry(), QRect(754, 401, 244, 18));
    QCOMPARE(w.Control(res::IDC_ROTATE_CCW_LARGE)->geometry(), QRect(754, 425, 20, 20));
    QCOMPARE(w.Control(res::IDC_SHIFT_UP_SMALL)->geometry(), QRect(798, 449, 20, 20));
    QCOMPARE(w.Control(res::IDC_SHIFT_RIGHT_LARGE)->geometry(), QRect(842, 473, 20, 20));
    QCOMPARE(w.Control(res::IDC_SHIFT_DOWN_SMALL)->geometry(), QRect(798, 497, 20, 20));
    QCOMPARE(w.Control(res::IDC_SHIFT_DOWN_LARGE)->geometry(), QRect(798, 521, 20, 20));
    QCOMPARE(w.Control(res::IDC_SWAP)->geometry(), QRect(754, 545, 244, 20));
    QCOMPARE(w.Control(res::IDC_BLACK_WHITE)->geometry(), QRect(754, 569, 244, 20));
    QCOMPARE(w.Control(res::IDC_SAVE_3D)->geometry(), QRect(754, 593, 244, 20));
    QCOMPARE(w.Control(res::IDC_AUTO_ALIGN)->geometry(), QRect(754, 617, 244, 20));
    QCOMPARE(w.Control(res::IDC_AUTO_ALIGN_REPORT)->geometry(), QRect(754, 641, 244, 28));
    QCOMPARE(w.Control(res::IDC_READOUT)->geometry(), QRect(754, 675, 244, 20));
    QCOMPARE(w.Control(res::IDC_READOUT_WARP)->geometry(), QRect(754, 695, 244, 20));

    // Every control: its kind, its text, where it was placed, in template
    // order, which is also the tab order.
    QList<QWidget*> expectedTabOrder;
    for (const res::ControlTemplate& c : res::ComposerTemplate().controls) {
      QWidget* control = w.Control(c.id);
      if (c.kind == res::ControlKind::BlackFrame) {
        QVERIFY2(control == nullptr, "panes take no input, so they are no widgets");
        continue;
      }
      QVERIFY(control != nullptr);
      QCOMPARE(control->geometry(), QRectOf(w.Services().GetControlRect(c.id)));
      QVERIFY(control->isVisible());
      QCOMPARE(control->font().bold(), true);
      if (c.kind == res::ControlKind::StaticText) {
        QVERIFY(qobject_cast<QLabel*>(control) != nullptr);  // no tab stop
        QCOMPARE(qobject_cast<QLabel*>(control)->focusPolicy(), Qt::NoFocus);
        continue;
      }
      auto* button = qobject_cast<QAbstractButton*>(control);
      QCOMPARE(button->text(), QString::fromStdString(c.text));
      QCOMPARE(qobject_cast<QCheckBox*>(control) != nullptr, c.kind == res::ControlKind::AutoCheckBox);
      QVERIFY(!button->isChecked());
      // The keypad's labels may be set smaller to fit their buttons.
      if (control->width() == 20) QVERIFY(control->font().pointSizeF() <= 11.0);
      else QCOMPARE(control->font().pointSize(), 11);
      expectedTabOrder.append(control);
    }
    QCOMPARE(TabOrder(w), expectedTabOrder);
    QCOMPARE(w.Client().palette().color(QPalette::Window), QColor(0xF0, 0xF0, 0xF0));
  }

  // The menu shows the keys of app/KeyCommands.h after a tab.
  void MenuHoldsItsItemsWithTheirMnemonics() {
    ComposerWindow w;
    QStringList menus;
    for (QAction* top : w.findChild<QMenuBar*>()->actions()) {
      menus.append(top->text());
      QStringList items;
      for (QAction* item : top->menu()->actions()) items.append(item->text());
      if (top->text() == "&Ma'lumot")
        QCOMPARE(items, (QStringList{"Ochish Birinchi rasmni\tCtrl+O", "Ochish Ikkinchi rasmni",
                                     "Ochish stereo juftlikni\tCtrl+Shift+O", "Oxirgi juftliklar",
                                     "Yaratish 3D suratni",
                                     "Avtomatik tekislash\tCtrl+T", "Saqlash 3D suratni\tCtrl+S",
                                     "Umumiy qismini saqlash", "Joylashuv va ma'lumotlarsiz saqlash",
                                     "Eksport stereo juftlik...\tCtrl+E", "C&hiqish"}));
      else if (top->text() == "&Tahrir")
        QCOMPARE(items, (QStringList{"Bekor qilish\tCtrl+Z", "Qaytarish\tCtrl+Shift+Z"}));
      else if (top->text() == "Anaglif")
        QCOMPARE(items, (QStringList{"Rangli", "Yarim rangli", "Optimallashtirilgan", "Dubois"}));
      else if (top->text() == "Tekislash")
        QCOMPARE(items, (QStringList{"Kattalashtirish 0,1%\t=", "Kichraytirish 0,1%\t-", "Tepasi kengroq 0,1%\tPgUp",
                                     "Tepasi torroq 0,1%\tPgDown", "O'ng tomoni balandroq 0,1%\tEnd",
                                     "O'ng tomoni pastroq 0,1%\tHome", "Markazi kattaroq 0,1%\tInsert",
                                     "Markazi kichikroq 0,1%\tDelete"}));
      else if (top->text() == "&Ko'rinish")
        QCOMPARE(items, (QStringList{"Lupa\tZ", "Chuqurlik nuqtalari", "Saqlanadigan chegara\tF",
                                     "Chegarani tiklash\tShift+F"}));
      else
        QCOMPARE(items, (QStringList{"Ochish Yor&dam\tF1", "&Haqida..."}));
    }
    QCOMPARE(menus, (QStringList{"&Ma'lumot", "Anaglif", "&Tahrir", "Tekislash", "&Ko'rinish", "&Yordam"}));
  }

  // The colour modes are one choice, "Rangli" at start; choosing one, or
  // undoing the choice, moves the mark.
  void ColourModesAreOneChoice() {
    ComposerWindow w;
    QAction* colour = w.MenuAction(res::IDM_MODE_COLOUR);
    QAction* dubois = w.MenuAction(res::IDM_MODE_DUBOIS);
    QVERIFY(colour->isChecked() && !dubois->isChecked());
    dubois->trigger();
    QVERIFY(dubois->isChecked() && !colour->isChecked());
    QCOMPARE(w.Composer().m_anaglyphMode, compose::AnaglyphMode::Dubois);
    w.Composer().OnCommand(res::ID_EDIT_UNDO);
    QVERIFY(colour->isChecked() && !dubois->isChecked());
    QCOMPARE(w.Composer().m_anaglyphMode, compose::AnaglyphMode::Colour);
  }

  // A menu item and the button with its id reach one handler: the open
  // commands ask for an open dialog; with no pictures, create, save and
  // automatic alignment explain with "How to do it".
  void MenuItemsAndButtonsIssueTheSameCommands() {
    ShownWindow shown;
    ComposerWindow& w = shown.window;
    QList<bool> openDialogs;
    w.Services().SetFileDialogHandler([&](const app::FileDialogRequest& request, std::string&) {
      openDialogs.append(request.save);
      return false;
    });
    for (int id : {res::IDC_OPEN_FIRST, res::IDC_OPEN_SECOND}) {
      openDialogs.clear();
      shown.Button(id)->click();
      w.MenuAction(id)->trigger();
      QCOMPARE(openDialogs, (QList<bool>{false, false}));
    }
    for (int id : {res::IDC_CREATE_3D, res::IDC_SAVE_3D, res::IDC_AUTO_ALIGN}) {
      QStringList captions;
      for (int round = 0; round < 2; ++round) {
        WhenModalOpens([&](QWidget& dialog) {
          captions.append(dialog.windowTitle());
          dialog.close();
        });
        if (round == 0) shown.Button(id)->click();
        else w.MenuAction(id)->trigger();
      }
      QCOMPARE(captions, (QStringList{"How to do it", "How to do it"}));
    }
  }

  void HelpAndAboutComeFromTheHelpMenu() {
    ComposerWindow w;
    QString opened;
    w.Services().SetHelpOpener([&](const QString& page) { opened = page; });
    w.MenuAction(res::ID_HELP)->trigger();
    QVERIFY(QFileInfo(opened).isFile());
    QVERIFY(QFile(opened).open(QIODevice::ReadOnly));

    QString caption;
    WhenModalOpens([&](QWidget& about) {
      caption = about.windowTitle();
      about.close();
    });
    w.MenuAction(res::IDM_ABOUTBOX)->trigger();
    QCOMPARE(caption, QString("Tavrin haqida"));
  }

  void CheckBoxesToggleThemselvesAndTheirField() {
    ShownWindow shown;
    app::CComposerDlg& composer = shown.window.Composer();
    QAbstractButton* swap = shown.Button(res::IDC_SWAP);
    QAbstractButton* blackWhite = shown.Button(res::IDC_BLACK_WHITE);
    swap->click();
    QVERIFY(swap->isChecked());
    QCOMPARE(composer.m_swap, 1);
    blackWhite->click();
    swap->click();
    QVERIFY(!swap->isChecked());
    QCOMPARE(composer.m_swap, 0);
    QVERIFY(blackWhite->isChecked());
    QCOMPARE(composer.m_blackWhite, 1);
  }

  // Escape, the close box and "C&hiqish" end the run at once. For the
  // window manager the running window is an ordinary one, not modal.
  void EscapeCloseBoxAndMenuEndTheProgram_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Escape") << "Escape";
    QTest::newRow("close box") << "close";
    QTest::newRow("C&hiqish") << "menu";
  }
  void EscapeCloseBoxAndMenuEndTheProgram() {
    QFETCH(QString, how);
    ComposerWindow w;
    QWidget* firstFocus = nullptr;
    bool firstFocusShown = false;
    Qt::WindowModality modality = Qt::ApplicationModal;
    QWidget* modalWidget = &w;
    QTimer::singleShot(0, [&] {
      firstFocus = w.focusWidget();
      firstFocusShown = w.testAttribute(Qt::WA_KeyboardFocusChange);
      modality = w.windowHandle()->modality();
      modalWidget = QApplication::activeModalWidget();
      if (how == "Escape") QTest::keyClick(w.Control(res::IDC_SWAP), Qt::Key_Escape);
      if (how == "close") w.close();
      if (how == "menu") w.MenuAction(res::IDCANCEL)->trigger();
      if (w.isVisible()) w.done(-1);  // never leave the test hanging
    });
    QCOMPARE(w.Run(), res::IDCANCEL);
    QCOMPARE(modality, Qt::NonModal);
    QCOMPARE(modalWidget, nullptr);
    QCOMPARE(firstFocus, w.Control(res::IDC_OPEN_FIRST));  // the first tab stop, its focus ring drawn
    QVERIFY(firstFocusShown);
    QCOMPARE(w.windowType(), Qt::Window);
    QVERIFY(!w.isVisible());
    QVERIFY(w.isMaximized());
    QVERIFY(!w.windowIcon().isNull());
  }

  // Enter presses a focused push button and does nothing anywhere else:
  // the program goes on, the 3D picture's alignment and the ticks as they
  // were.
  void EnterPressesOnlyAFocusedPushButton_data() {
    QTest::addColumn<int>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("shiftX");
    QTest::newRow("push button, Return") << res::IDC_SHIFT_RIGHT_SMALL << int(Qt::Key_Return) << 1;
    QTest::newRow("push button, keypad Enter") << res::IDC_SHIFT_RIGHT_LARGE << int(Qt::Key_Enter) << 6;
    QTest::newRow("check box") << res::IDC_SWAP << int(Qt::Key_Return) << 0;
    QTest::newRow("no control") << 0 << int(Qt::Key_Return) << 0;
  }
  void EnterPressesOnlyAFocusedPushButton() {
    QFETCH(int, focus);
    QFETCH(int, key);
    ComposerWindow w;
    bool openAfterEnter = false;
    QTimer::singleShot(0, [&] {
      QWidget* target = &w;
      if (focus != 0) {
        target = w.Control(focus);
        target->setFocus(Qt::TabFocusReason);
      } else if (w.focusWidget() != nullptr) {
        w.focusWidget()->clearFocus();
      }
      const Qt::KeyboardModifiers modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
      QTest::keyClick(target, Qt::Key(key), modifiers);
      openAfterEnter = w.isVisible();
      w.done(-1);
    });
    QCOMPARE(w.Run(), -1);
    QVERIFY(openAfterEnter);
    QTEST(w.Composer().m_shiftX, "shiftX");
    QVERIFY(!qobject_cast<QAbstractButton*>(w.Control(res::IDC_SWAP))->isChecked());
    QCOMPARE(w.Composer().m_swap, 0);
  }

  // The window cannot be made smaller than the size at which every control
  // lies inside the client area, whole: the column's texts at the window's
  // face, the keypad's labels and the readout set to fit. Every keypad
  // button has its tooltip.
  void AtItsMinimumSizeEveryControlIsInsideAndWhole() {
    ComposerWindow w;
    w.resize(300, 200);
    w.show();
    QTRY_VERIFY(w.Control(res::IDC_OPEN_FIRST)->width() > 0);
    QVERIFY(w.Client().width() > 900);
    QVERIFY(w.Client().height() > 600);
    w.Services().SetControlText(res::IDC_READOUT, app::AlignmentReadout(-3000, -1200, -12.125));
    for (const res::ControlTemplate& c : res::ComposerTemplate().controls) {
      const char* name = c.text.empty() ? "a pane or the readout" : c.text.c_str();
      QVERIFY2(w.Client().rect().contains(QRectOf(w.Services().GetControlRect(c.id))), name);
      QWidget* control = w.Control(c.id);
      if (auto* box = qobject_cast<QCheckBox*>(control)) {
        QVERIFY2(box->sizeHint().width() <= box->width(), name);
      } else if (auto* push = qobject_cast<QPushButton*>(control)) {
        // Some air between the label and the button's sides.
        QVERIFY2(QFontMetrics(push->font()).horizontalAdvance(push->text()) + 6 <= push->width(), name);
        const bool keypad = push->width() == 20;
        QVERIFY2(keypad ? !push->toolTip().isEmpty() : push->sizeHint().width() <= push->width(), name);
      } else if (auto* label = qobject_cast<QLabel*>(control)) {
        QVERIFY(QFontMetrics(label->font()).horizontalAdvance(label->text()) <= label->width());
      }
    }
  }

  // Ctrl+Z undoes, Ctrl+Shift+Z and Ctrl+Y redo, as do the menu's items;
  // the readout and the check boxes follow.
  void UndoAndRedoFromKeysAndMenu() {
    ShownWindow shown;
    ComposerWindow& w = shown.window;
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto* readout = qobject_cast<QLabel*>(w.Control(res::IDC_READOUT));
    QAbstractButton* swap = shown.Button(res::IDC_SWAP);
    const auto key = [&](Qt::Key k, Qt::KeyboardModifiers modifiers) { QTest::keyClick(FocusIn(w), k, modifiers); };
    swap->click();
    shown.Button(res::IDC_SHIFT_RIGHT_LARGE)->click();
    shown.Button(res::IDC_ROTATE_CW_SMALL)->click();
    QCOMPARE(readout->text(), QString("Siljish: 6, 0 px  Burchak: 0,5°"));
    key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(readout->text(), QString("Siljish: 6, 0 px  Burchak: 0°"));
    key(Qt::Key_Z, Qt::ControlModifier);
    key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(readout->text(), QString("Siljish: 0, 0 px  Burchak: 0°"));
    QVERIFY(!swap->isChecked());
    QCOMPARE(w.Composer().m_swap, 0);
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(swap->isChecked());
    QCOMPARE(w.Composer().m_swap, 1);
    key(Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(readout->text(), QString("Siljish: 6, 0 px  Burchak: 0°"));
    w.MenuAction(res::ID_EDIT_REDO)->trigger();
    QCOMPARE(readout->text(), QString("Siljish: 6, 0 px  Burchak: 0,5°"));
    w.MenuAction(res::ID_EDIT_UNDO)->trigger();
    QCOMPARE(w.Composer().m_angle, 0.0);
  }

  // The keypad's keys run its commands whichever control has the focus,
  // "{" and "}" as Shift+[ and Shift+]; inside a dialog they are the
  // dialog's own.
  void KeysRunTheKeypadWhateverHasTheFocus_data() {
    QTest::addColumn<int>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("shiftX");
    QTest::addColumn<int>("shiftY");
    QTest::addColumn<double>("angle");
    QTest::newRow("Right on an open button") << res::IDC_OPEN_FIRST << int(Qt::Key_Right) << 0 << 1 << 0 << 0.0;
    QTest::newRow("Shift+Left on a check box")
        << res::IDC_SWAP << int(Qt::Key_Left) << int(Qt::ShiftModifier) << -6 << 0 << 0.0;
    QTest::newRow("Up on the pane") << res::IDC_COMPOSITE_PANE << int(Qt::Key_Up) << 0 << 0 << -1 << 0.0;
    QTest::newRow("Shift+Down, keypad flag")
        << res::IDC_SAVE_3D << int(Qt::Key_Down) << int(Qt::ShiftModifier | Qt::KeypadModifier) << 0 << 6 << 0.0;
    QTest::newRow("]") << res::IDC_CREATE_3D << int(Qt::Key_BracketRight) << 0 << 0 << 0 << 0.5;
    QTest::newRow("Shift+{") << res::IDC_SHIFT_LEFT_SMALL << int(Qt::Key_BraceLeft) << int(Qt::ShiftModifier) << 0
                             << 0 << -3.0;
    QTest::newRow("} on a layout without Shift") << res::IDC_SWAP << int(Qt::Key_BraceRight) << 0 << 0 << 0 << 3.0;
    QTest::newRow("Ctrl+Right is no key of the composer")
        << res::IDC_SWAP << int(Qt::Key_Right) << int(Qt::ControlModifier) << 0 << 0 << 0.0;
  }
  void KeysRunTheKeypadWhateverHasTheFocus() {
    QFETCH(int, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    ShownWindow shown;
    ComposerWindow& w = shown.window;
    QWidget* target = focus == res::IDC_COMPOSITE_PANE ? &w.Client() : w.Control(focus);
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTEST(w.Composer().m_shiftX, "shiftX");
    QTEST(w.Composer().m_shiftY, "shiftY");
    QTEST(w.Composer().m_angle, "angle");
  }
  void KeysInsideADialogAreTheDialogs() {
    ShownWindow shown;
    ComposerWindow& w = shown.window;
    WhenModalOpens([](QWidget& about) {
      QTest::keyClick(FocusIn(about), Qt::Key_Right);
      QTest::keyClick(FocusIn(about), Qt::Key_BracketRight);
      QTest::keyClick(FocusIn(about), Qt::Key_Escape);
    }, &w);
    w.Composer().OnCommand(res::IDM_ABOUTBOX);
    QCOMPARE(w.Composer().m_shiftX, 0);
    QCOMPARE(w.Composer().m_angle, 0.0);
    // Keys reach the active window: the window again, once the dialog is
    // gone (the offscreen platform gives nothing the focus back by itself).
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(w.Control(res::IDC_OPEN_FIRST), Qt::Key_Right);
    QCOMPARE(w.Composer().m_shiftX, 1);
  }

  // A save or a load that has run half a second shows its progress until
  // it ends, and the window ends on no command meanwhile; a quicker one
  // shows nothing.
  void LongFileWorkShowsItsProgress_data() {
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("label");
    QTest::newRow("save") << true << QStringLiteral("Saqlanmoqda...");
    QTest::newRow("load") << false << QStringLiteral("Ochilmoqda...");
  }
  void LongFileWorkShowsItsProgress() {
    QFETCH(bool, save);
    ShownWindow shown;
    qthost::QtWindowServices& services = shown.window.Services();
    const auto tick = [&](int ms) {
      save ? services.SaveInProgress(std::chrono::milliseconds(ms))
           : services.LoadInProgress(std::chrono::milliseconds(ms));
    };
    tick(100);
    QVERIFY(services.FileWorkRunning());
    QCOMPARE(services.FileWorkProgressDialog(), nullptr);
    tick(600);
    QProgressDialog* progress = services.FileWorkProgressDialog();
    QVERIFY(progress != nullptr);
    QTEST(progress->labelText(), "label");
    QVERIFY(progress->isVisible());
    shown.window.reject();  // the close box
    QVERIFY(shown.window.isVisible());
    save ? services.SaveEnded() : services.LoadEnded();
    QCOMPARE(services.FileWorkProgressDialog(), nullptr);
    QVERIFY(!services.FileWorkRunning());
  }

  // Pointer events over a pane reach the composer's client area, and the
  // composer, in client coordinates (pane 1000 starts at (1, 1)); over a
  // button they stay the button's.
  void PointerOverPanesReachesTheComposer() {
    ShownWindow shown;
    app::CComposerDlg& composer = shown.window.Composer();
    QWidget& client = shown.window.Client();
    PointerLog log;
    client.installEventFilter(&log);
    composer.m_markMode = 1;
    QTest::mouseMove(&client, QPoint(51, 61));
    QTRY_COMPARE(log.moves, (QList<QPoint>{QPoint(51, 61)}));
    QTest::mouseClick(&client, Qt::LeftButton, Qt::NoModifier, QPoint(51, 61));
    QCOMPARE(log.presses, (QList<QPoint>{QPoint(51, 61)}));
    QWidget* button = shown.window.Control(res::IDC_OPEN_FIRST);
    QTest::mouseMove(button, QPoint(9, 9));
    // The check box's blank end, right of its text: the box ignores the
    // press, which still must not reach the composer.
    QWidget* box = shown.window.Control(res::IDC_BLACK_WHITE);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(box->width() - 3, box->height() / 2));
    QCoreApplication::processEvents();
    QCOMPARE(log.moves.size(), 1);
    QCOMPARE(log.presses.size(), 1);

    QCOMPARE(composer.m_corner1X, 50);
    QCOMPARE(composer.m_corner1Y, 60);
    QCOMPARE(composer.m_markMode, 2);
    QTest::mouseMove(&client, QPoint(31, 21));
    QTRY_COMPARE(composer.m_mouseX, 30);
    QCOMPARE(composer.m_mouseY, 20);
  }

  // What the panes hold is what the screen shows; an invalidated area is
  // erased to the face colour by the next paint, and a pane drawn outside a
  // paint shows once presented.
  void ScreenShowsThePanePixels() {
    ShownWindow shown;
    qthost::QtWindowServices& services = shown.window.Services();
    QTRY_VERIFY(!services.Screen().HasInvalidArea());
    draw::Bitmap* composite = services.GetPaneSurface(res::IDC_COMPOSITE_PANE);
    QVERIFY(composite != nullptr);
    draw::FillSolidRect(*composite, draw::Rect{10, 10, 200, 100}, draw::MakeColor(200, 30, 40));
    draw::SetPixel(*composite, 300, 400, draw::MakeColor(1, 2, 3));
    services.PresentPane(res::IDC_COMPOSITE_PANE);
    QImage screen = shown.Screen();
    // Pane pixel (x, y) is client pixel (x + 1, y + 1).
    QCOMPARE(screen.pixelColor(11, 11), QColor(200, 30, 40));
    QCOMPARE(screen.pixelColor(200, 100), QColor(200, 30, 40));
    QCOMPARE(screen.pixelColor(301, 401), QColor(1, 2, 3));
    QCOMPARE(screen.pixelColor(1, 1), QColor(0, 0, 0));  // the pane's frame
    QCOMPARE(screen.pixelColor(1, 699), QColor(0, 0, 0));

    // The composer's own paint: the invalidated area is erased inside the
    // pane (no 3D picture exists, so the composer leaves the pane alone).
    services.InvalidateRect(draw::Rect{50, 50, 150, 80});
    QTRY_VERIFY(!services.Screen().HasInvalidArea());
    screen = shown.Screen();
    QCOMPARE(screen.pixelColor(60, 60), QColor(0xF0, 0xF0, 0xF0));
    QCOMPARE(draw::GetPixel(*composite, 59, 59), draw::kDialogFaceColor);
    QCOMPARE(screen.pixelColor(30, 30), QColor(200, 30, 40));  // outside the invalid area
    QCOMPARE(screen.pixelColor(301, 401), QColor(1, 2, 3));
  }

  // Z and "Lupa" switch the loupe; over the composite pane it shows the
  // saved picture's pixels around the point under the pointer, after every
  // alignment command and at each wheel zoom.
  void LoupeShowsTheSavedPicturesPixels() {
    ShownWindow shown;
    ComposerWindow& w = shown.window;
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTemporaryDir dir;
    QVERIFY(qttest::OpenPatternPair(w, dir));
    w.RunCommand(res::IDC_CREATE_3D);
    QTRY_VERIFY(!w.Services().Screen().HasInvalidArea());
    QTest::keyClick(FocusIn(w), Qt::Key_Z);
    QVERIFY(w.Loupe().IsOn());
    // The menu's item is ticked while the loupe is on, whichever turned it.
    QVERIFY(w.MenuAction(res::ID_VIEW_LOUPE)->isChecked());
    const draw::Rect pane = w.Services().GetControlRect(res::IDC_COMPOSITE_PANE);
    const QPoint at(pane.left + 301, pane.top + 207);
    QTest::mouseMove(&w.Client(), at);
    QTRY_VERIFY(w.LoupeView().isVisible());

    // The save pass's picture, then the layers back to the screen's.
    const auto compare = [&](int zoom) {
      app::CComposerDlg& c = w.Composer();
      const QImage shownImage = w.LoupeView().Image();
      c.m_placementDirty = c.m_layersDirty = 1;
      c.m_saveRegion = 0;
      c.ComposeAnaglyph(false);
      const draw::Bitmap& whole = *c.m_firstLayer.m_hObject;
      const app::PicturePoint centre = app::PicturePointUnder(at.x() - pane.left, at.y() - pane.top,
                                                              c.compositeRecord().screenScale, c.compositeRecord().placement);
      c.m_placementDirty = c.m_layersDirty = c.m_compositeDirty = 1;
      c.InvalidatePane(res::IDC_COMPOSITE_PANE);
      QCOMPARE(w.Loupe().Zoom(), zoom);
      QCOMPARE(w.LoupeView().ZoomText(), QString("%1:1").arg(zoom));
      QCOMPARE(shownImage.size(), QSize(app::Loupe::kSide, app::Loupe::kSide));
      // Whole on the screen, framed, beside the pointer and not over it.
      const QRect loupe = w.LoupeView().geometry();
      QVERIFY(w.screen()->availableGeometry().contains(loupe));
      QCOMPARE(loupe.size(), QSize(app::Loupe::kSide + 2, app::Loupe::kSide + 2));
      QVERIFY(!loupe.contains(w.Client().mapToGlobal(at)));
      const int half = app::Loupe::kSide / zoom / 2;
      for (int y = 0; y < app::Loupe::kSide; ++y) {
        for (int x = 0; x < app::Loupe::kSide; ++x) {
          const int px = centre.x - half + x / zoom, py = centre.y - half + y / zoom;
          const bool inside = px >= 0 && py >= 0 && px < whole.Width() && py < whole.Height();
          // Beyond the picture, the pane's face.
          const QRgb want = inside ? whole.Row(py)[px] & 0xFFFFFFu : draw::PixelWordOf(draw::kDialogFaceColor);
          if ((shownImage.pixel(x, y) & 0xFFFFFFu) != want) QFAIL(qPrintable(QString("pixel %1,%2").arg(x).arg(y)));
        }
      }
    };
    compare(1);
    QTest::keyClick(FocusIn(w), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(FocusIn(w), Qt::Key_BracketRight);
    compare(1);
    QWheelEvent wheel(QPointF(at), QPointF(w.Client().mapToGlobal(at)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&w.Client(), &wheel);
    compare(2);
    shown.Button(res::IDC_BLACK_WHITE)->click();
    compare(2);
    w.MenuAction(res::ID_EDIT_UNDO)->trigger();
    QCOMPARE(w.Composer().m_blackWhite, 0);
    compare(2);

    w.MenuAction(res::ID_VIEW_LOUPE)->trigger();
    QVERIFY(!w.LoupeView().isVisible());
    QVERIFY(!w.MenuAction(res::ID_VIEW_LOUPE)->isChecked());
    QTest::keyClick(FocusIn(w), Qt::Key_Z);
    QVERIFY(w.MenuAction(res::ID_VIEW_LOUPE)->isChecked());
  }

  // A key press that changes the 3D picture gives one paint of the panes,
  // which shows every pane the composer redrew (the readout's line may be
  // a paint of its own).
  void OneKeyPressIsOnePaintOfThePanes() {
    ShownWindow shown;
    ComposerWindow& w = shown.window;
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTemporaryDir dir;
    for (int slot : {1, 2}) {
      QImage picture(900, 700, QImage::Format_RGB32);
      picture.fill(QColor(40 * slot, 200 - 50 * slot, 90));
      const QString path = dir.filePath(QString("p%1.bmp").arg(slot));
      QVERIFY(picture.save(path));
      QVERIFY(w.Composer().OpenPictureFile(slot, path.toStdString()));
    }
    w.RunCommand(res::IDC_CREATE_3D);
    QTRY_VERIFY(!w.Services().Screen().HasInvalidArea());
    QTest::qWait(50);
    struct PaintCount : QObject {
      explicit PaintCount(QRegion panes) : panes(panes) {}
      bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) paints += static_cast<QPaintEvent*>(event)->region().intersects(panes);
        return false;
      }
      QRegion panes;
      int paints = 0;
    } count(QRegion(QRectOf(w.Services().GetControlRect(res::IDC_COMPOSITE_PANE))) +
            QRectOf(w.Services().GetControlRect(res::IDC_FIRST_PANE)) +
            QRectOf(w.Services().GetControlRect(res::IDC_SECOND_PANE)));
    w.Client().installEventFilter(&count);
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Right, Qt::NoModifier}, std::pair{Qt::Key_BracketRight, Qt::NoModifier},
                                         std::pair{Qt::Key_Z, Qt::ControlModifier}, std::pair{Qt::Key_Minus, Qt::NoModifier}}) {
      count.paints = 0;
      QTest::keyClick(FocusIn(w), key, modifiers);
      QTest::qWait(50);
      QCOMPARE(count.paints, 1);
    }
    QCOMPARE(w.Composer().m_shiftX, 1);
    QCOMPARE(w.Composer().m_angle, 0.0);
    // The keys are the commands' actions' own: the menu items carry them,
    // and no key is two commands'.
    QCOMPARE(w.MenuAction(res::ID_EDIT_REDO)->shortcuts(),
             (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Shift+Z")), QKeySequence(QStringLiteral("Ctrl+Y"))}));
    QStringList keys;
    for (QAction* action : w.actions())
      for (const QKeySequence& key : action->shortcuts()) keys.append(key.toString());
    QVERIFY(keys.size() > 30);
    QCOMPARE(keys.removeDuplicates(), 0);
  }

  // Minimising is a size change the composer only counts; restoring marks
  // both previews for repainting and moves nothing.
  void MinimiseAndRestoreAreSizeChanges() {
    ShownWindow shown;
    app::CComposerDlg& composer = shown.window.Composer();
    const int counted = composer.s_sizeCount;
    const QRect before = shown.window.Control(res::IDC_SAVE_3D)->geometry();
    composer.m_firstPaneDirty = 0;
    composer.m_secondPaneDirty = 0;
    shown.window.showMinimized();
    QCOMPARE(composer.s_sizeCount, counted + 1);
    QCOMPARE(composer.m_firstPaneDirty, 0);
    shown.window.showNormal();
    QCOMPARE(composer.m_firstPaneDirty, 1);
    QCOMPARE(composer.m_secondPaneDirty, 1);
    QCOMPARE(shown.window.Control(res::IDC_SAVE_3D)->geometry(), before);
  }
};

QTEST_MAIN(ComposerWindowTest)
#include "ComposerWindowTest.moc"
