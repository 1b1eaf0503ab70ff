#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QDialog>

#include "app/Loupe.h"
#include "app/Settings.h"

class QAction;
class QMenu;
class QMenuBar;
class QDragEnterEvent;
class QDropEvent;

namespace app {
class CComposerDlg;
}

namespace qthost {

class ComposerClient;
class LoupeWindow;
class QtWindowServices;

// The composer's window, built from template 102 and menu 129: a resizable
// dialog with minimise and maximise boxes, the menu bar, and under it the
// client area with the controls in template (and tab) order. It owns the
// window services and the composer, and passes every command to the
// composer: buttons, check boxes and menu items by their ids, Escape and the
// close box as command 2. Enter presses the focused push button, and does
// nothing elsewhere; the keys of app/KeyCommands.h run their commands
// whichever control has the focus (a dialog in front has its own keys). For
// the window manager it is an ordinary top-level window, not a modal one.
// Files dropped on it go to the composer: one picture to the pane it lands
// on, two pictures or a stereo file to both.
class ComposerWindow : public QDialog {
  Q_OBJECT
 public:
  ComposerWindow();
  ~ComposerWindow() override;

  // The run: the composer's dialog initialisation, then the window until a
  // command ends it. Returns the ending command. Given a stereo file or two
  // pictures, the window opens with them loaded and the 3D picture created
  // (the command line's names); files that give no pair leave it empty.
  int Run(const std::vector<std::string>& startPaths = {});

  // The composer's slot of the pane at a point of the client area: 1 or 2,
  // 0 for none.
  int SlotAt(QPoint clientPoint);

  app::CComposerDlg& Composer() { return *composer_; }
  QtWindowServices& Services() { return *services_; }
  QWidget& Client();
  // The control widget with that id (no pane is a widget).
  QWidget* Control(int id) const;
  // The menu item issuing that command.
  QAction* MenuAction(int command) const;

  // Runs a command as its button, menu item or key does: the loupe's switch
  // here, everything else in the composer; the loupe then shows the result.
  void RunCommand(int command);
  const app::Loupe& Loupe() const { return loupe_; }
  LoupeWindow& LoupeView() { return *loupeWindow_; }

  // Keeps the settings in this file: read now, before the run (the
  // window's normal place and size, the colour mode, the loupe's zoom, the
  // recent pairs), and written when the window goes. Without it nothing is
  // read or kept (the tests' windows).
  void KeepSettingsIn(app::SettingsFile file);
  // The settings as they stand now, as they would be written.
  app::Settings SettingsNow() const;
  // The "Oxirgi juftliklar" submenu of the file menu.
  QMenu& RecentMenu() { return *recentMenu_; }

  void accept() override;
  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void BuildMenu();
  void BuildControls();
  void FocusFirstTabStop();
  // The smallest client area at which every control is inside and whole.
  QSize MinimumClientSize() const;
  // The key table's keys as the shortcuts of the commands' actions.
  void BindKeys();
  // Shows what the loupe shows for the pointer's last position over the
  // client area, or hides it.
  void UpdateLoupe();
  bool PointerEvent(QEvent& event);
  // The recent pairs' items, made afresh each time the submenu opens.
  void FillRecentMenu();
  // Moves and shrinks the window (when it is not maximised) so that the
  // whole frame, its title bar first, lies on the available area of its
  // screen.
  void KeepFrameOnScreen();
  // Keeps it there once the window manager has framed it anew.
  void KeepFrameOnScreenSoon();
  void SetNormalGeometry(const QRect& geometry);

  QMenuBar* menuBar_ = nullptr;
  // One action per command that has a menu item or a key.
  std::map<int, QAction*> commandActions_;
  ComposerClient* client_ = nullptr;
  std::unique_ptr<QtWindowServices> services_;
  std::unique_ptr<app::CComposerDlg> composer_;
  app::Loupe loupe_;
  LoupeWindow* loupeWindow_ = nullptr;
  std::optional<QPoint> pointer_;  // over the client area, in its coordinates
  int wheelRest_ = 0;  // a fine wheel's turn short of a notch
  QMenu* recentMenu_ = nullptr;
  std::optional<app::SettingsFile> settingsFile_;
  // What was read, so that what this window does not set (the depth
  // markers' switch until they exist) is written back as it was.
  app::Settings settings_;
};

}  // namespace qthost
