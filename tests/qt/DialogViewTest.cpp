// The About box and the two guidance dialogs as real Qt dialogs: built from
// their templates, and ending with the right result and choice however the
// user closes them.
#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTextEdit>
#include <QtTest>

#include "ModalDriver.h"
#include "dialogs/Dialogs.h"
#include "qthost/ControlIds.h"
#include "qthost/DialogUnits.h"
#include "qthost/DialogView.h"
#include "qthost/QtWindowServices.h"
#include "res/ResourceIds.h"

using qthost::FindControl;

namespace {

enum class Act { Click, Escape, CloseBox, Enter };

// Runs the dialog modally through the window services and acts on it as
// the user would. For Enter (on the button given, or on the first focus
// for 0), a dialog still open afterwards is noted and then closed with
// Escape.
struct Outcome {
  int result = -1;
  bool stayedOpenAfterEnter = false;
};

Outcome RunAndAct(dialogs::CModalDialog& dialog, Act act, int buttonId = 0) {
  QWidget owner;
  qthost::QtWindowServices services(owner);
  Outcome outcome;
  WhenModalOpens([&](QWidget& view) {
    switch (act) {
      case Act::Click:
        qobject_cast<QAbstractButton*>(FindControl(view, buttonId))->click();
        break;
      case Act::Escape:
        QTest::keyClick(FocusIn(view), Qt::Key_Escape);
        break;
      case Act::CloseBox:
        view.close();
        break;
      case Act::Enter:
        if (buttonId != 0) FindControl(view, buttonId)->setFocus(Qt::TabFocusReason);
        // The first focus is given once the window is active.
        (void)QTest::qWaitFor([&] { return view.focusWidget() != nullptr; });
        QTest::keyClick(FocusIn(view), Qt::Key_Return);
        if (view.isVisible()) {
          outcome.stayedOpenAfterEnter = true;
          QTest::keyClick(FocusIn(view), Qt::Key_Escape);
        }
        break;
    }
  });
  outcome.result = services.RunModal(dialog);
  return outcome;
}

// The widgets Tab visits, in the order it visits them.
QList<QWidget*> TabOrder(QWidget& window) {
  QList<QWidget*> order;
  for (QWidget* w = window.nextInFocusChain(); w != &window; w = w->nextInFocusChain())
    if (w->focusPolicy() & Qt::TabFocus) order.append(w);
  return order;
}

}  // namespace

class DialogViewTest : public QObject {
  Q_OBJECT
 private slots:
  void SaveWholeGivesTheChoiceOfEachWayOut_data() {
    QTest::addColumn<int>("act");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("choice");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("stayedOpenAfterEnter");
    QTest::newRow("Saqlash") << int(Act::Click) << res::IDC_SAVEWHOLE_SAVE << 1 << res::IDOK << false;
    QTest::newRow("Belgilash") << int(Act::Click) << res::IDC_SAVEWHOLE_MARK << 2 << res::IDOK << false;
    QTest::newRow("Bekor") << int(Act::Click) << res::IDCANCEL << 0 << res::IDCANCEL << false;
    QTest::newRow("Escape") << int(Act::Escape) << 0 << 0 << res::IDCANCEL << false;
    QTest::newRow("close box") << int(Act::CloseBox) << 0 << 0 << res::IDCANCEL << false;
    // No button is the default; Enter presses the focused one.
    QTest::newRow("Enter on the first focus") << int(Act::Enter) << 0 << 0 << res::IDCANCEL << false;
    QTest::newRow("Enter on Saqlash") << int(Act::Enter) << res::IDC_SAVEWHOLE_SAVE << 1 << res::IDOK << false;
    QTest::newRow("Enter on Belgilash") << int(Act::Enter) << res::IDC_SAVEWHOLE_MARK << 2 << res::IDOK << false;
  }
  void SaveWholeGivesTheChoiceOfEachWayOut() {
    QFETCH(int, act);
    QFETCH(int, button);
    dialogs::CSaveWhole dialog;
    const Outcome outcome = RunAndAct(dialog, Act(act), button);
    QTEST(dialog.m_choice, "choice");
    QTEST(outcome.result, "result");
    QTEST(outcome.stayedOpenAfterEnter, "stayedOpenAfterEnter");
  }

  void GuidanceAndAboutEndConfirmedOrCancelled_data() {
    QTest::addColumn<int>("dialog");
    QTest::addColumn<int>("act");
    QTest::addColumn<int>("result");
    for (int which : {res::IDD_ERRSAV, res::IDD_ABOUTBOX}) {
      const char* name = which == res::IDD_ERRSAV ? "ErrSav" : "About";
      QTest::addRow("%s TUSHUNDIM", name) << which << int(Act::Click) << res::IDOK;
      QTest::addRow("%s Enter", name) << which << int(Act::Enter) << res::IDOK;
      QTest::addRow("%s Escape", name) << which << int(Act::Escape) << res::IDCANCEL;
      QTest::addRow("%s close box", name) << which << int(Act::CloseBox) << res::IDCANCEL;
    }
  }
  void GuidanceAndAboutEndConfirmedOrCancelled() {
    QFETCH(int, dialog);
    QFETCH(int, act);
    dialogs::CErrSav errSav;
    dialogs::CAboutBox about;
    dialogs::CModalDialog& shown = dialog == res::IDD_ERRSAV ? static_cast<dialogs::CModalDialog&>(errSav)
                                                             : static_cast<dialogs::CModalDialog&>(about);
    const Outcome outcome = RunAndAct(shown, Act(act), act == int(Act::Enter) ? 0 : res::IDOK);
    QTEST(outcome.result, "result");
    QVERIFY(!outcome.stayedOpenAfterEnter);
  }

  // Every template control is there with its text, at its place converted
  // from dialog units, in the template's tab order; the caption is set and
  // the size fixed.
  void ViewsAreBuiltFromTheirTemplates() {
    dialogs::CAboutBox about;
    dialogs::CSaveWhole saveWhole;
    dialogs::CErrSav errSav;
    for (dialogs::CModalDialog* dialog : {static_cast<dialogs::CModalDialog*>(&about),
                                          static_cast<dialogs::CModalDialog*>(&saveWhole),
                                          static_cast<dialogs::CModalDialog*>(&errSav)}) {
      const res::DialogTemplate& t = dialog->Template();
      qthost::DialogView view(*dialog, nullptr);
      QCOMPARE(view.windowTitle(), QString::fromStdString(t.caption));
      const qthost::DialogBaseUnits units = qthost::BaseUnitsOf(view.font());
      const QSize size = qthost::MapDialogRect(units, 0, 0, t.width, t.height).size();
      QCOMPARE(view.minimumSize(), size);
      QCOMPARE(view.maximumSize(), size);

      QList<QWidget*> tabStops;
      for (const res::ControlTemplate& c : t.controls) {
        if (c.id == -1) continue;  // the statics without ids are checked below
        QWidget* control = FindControl(view, c.id);
        QVERIFY(control != nullptr);
        QCOMPARE(control->geometry(), qthost::MapDialogRect(units, c.x, c.y, c.width, c.height));
        auto* button = qobject_cast<QPushButton*>(control);
        QVERIFY(button != nullptr);
        QCOMPARE(button->text(), QString::fromStdString(c.text));
        QCOMPARE(button->isDefault(), c.kind == res::ControlKind::DefPushButton);
        QVERIFY(!button->autoDefault());
        tabStops.append(button);
      }
      QCOMPARE(TabOrder(view), tabStops);

      QStringList texts;
      for (QLabel* label : view.findChildren<QLabel*>()) {
        if (label->pixmap().isNull()) texts.append(label->text());
        else {
          // The About box's icon, clear of the box's edges.
          QCOMPARE(label->pixmap().size(), QSize(32, 32));
          QVERIFY(label->geometry().left() > 0 && label->geometry().top() > 0);
        }
      }
      QStringList expected;
      for (const res::ControlTemplate& c : t.controls)
        if (c.kind == res::ControlKind::StaticText) expected.append(QString::fromStdString(c.text));
      QCOMPARE(texts, expected);
    }
  }

  // Each dialog opens with the focus on its first tab stop, and the style
  // is told to draw its focus ring.
  void FirstFocusShowsItsFocusRing_data() {
    QTest::addColumn<int>("dialog");
    QTest::addColumn<int>("firstFocus");
    QTest::newRow("How to Save") << res::IDD_SAVEWHOLE << res::IDCANCEL;
    QTest::newRow("How to do it") << res::IDD_ERRSAV << res::IDOK;
    QTest::newRow("About") << res::IDD_ABOUTBOX << res::IDOK;
  }
  void FirstFocusShowsItsFocusRing() {
    QFETCH(int, dialog);
    dialogs::CSaveWhole saveWhole;
    dialogs::CErrSav errSav;
    dialogs::CAboutBox about;
    dialogs::CModalDialog& shown = dialog == res::IDD_SAVEWHOLE ? static_cast<dialogs::CModalDialog&>(saveWhole)
                                   : dialog == res::IDD_ERRSAV  ? static_cast<dialogs::CModalDialog&>(errSav)
                                                                : static_cast<dialogs::CModalDialog&>(about);
    QWidget owner;
    qthost::QtWindowServices services(owner);
    int focusId = -1;
    QStyle::State state;
    WhenModalOpens([&](QWidget& view) {
      (void)QTest::qWaitFor([&] { return view.focusWidget() != nullptr && view.focusWidget()->hasFocus(); });
      if (QWidget* focus = view.focusWidget()) {
        focusId = qthost::ControlIdOf(*focus);
        QStyleOptionButton option;
        option.initFrom(focus);
        state = option.state;
      }
      view.close();
    });
    services.RunModal(shown);
    QTEST(focusId, "firstFocus");
    QVERIFY(state & QStyle::State_HasFocus);
    QVERIFY(state & QStyle::State_KeyboardFocusChange);
  }

  // A notice's details button speaks the window's language, shown and
  // hidden, and the details come and go with it.
  void NoticeDetailsButtonIsInUzbek() {
    QWidget owner;
    qthost::QtWindowServices services(owner);
    QStringList names;
    bool detailsShown = false;
    WhenModalOpens([&](QWidget& box) {
      QAbstractButton* details = nullptr;
      for (QAbstractButton* b : static_cast<QMessageBox&>(box).buttons()) {
        if (b->text() != "TUSHUNDIM") details = b;
      }
      if (details == nullptr) return box.close(), void();
      names.append(details->text());
      details->click();
      QCoreApplication::processEvents();  // the box names it after the click
      names.append(details->text());
      detailsShown = box.findChild<QTextEdit*>() != nullptr && box.findChild<QTextEdit*>()->isVisible();
      details->click();
      QCoreApplication::processEvents();
      names.append(details->text());
      box.close();
    });
    services.ShowNoticeWithDetails("Tavrin", "Eksport qilinmadi.", "No space left on device");
    QCOMPARE(names, (QStringList{"Batafsil...", "Yashirish...", "Batafsil..."}));
    QVERIFY(detailsShown);
  }

  void DialogUnitsRoundToTheNearestPixel() {
    // Base units 7 x 15: a horizontal unit is 1.75 pixels, a vertical one
    // 1.875; 129 units are 225.75 and 42 units 78.75 pixels.
    const qthost::DialogBaseUnits units{7, 15};
    QCOMPARE(qthost::MapDialogRect(units, 129, 42, 50, 14), QRect(226, 79, 88, 26));
    QCOMPARE(qthost::MapDialogRect(units, 2, 4, 0, 0), QRect(4, 8, 0, 0));  // 3.5 and 7.5 round up
  }
};

QTEST_MAIN(DialogViewTest)
#include "DialogViewTest.moc"
