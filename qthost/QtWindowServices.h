#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QPointer>
#include <QRegion>
#include <QString>

#include "app/PaneScreen.h"
#include "app/WindowServices.h"
#include "qthost/HelpWindow.h"

class QPainter;
class QProgressDialog;
class QWidget;

namespace qthost {

// The window services on Qt Widgets, over the composer's client area (the
// widget under the menu bar that holds the controls; its top-left is the
// client origin) and a PaneScreen that keeps the pane pixels and the invalid
// areas. Invalidating records the area in the PaneScreen and schedules a Qt
// update of it; the client area's paint runs the composer's OnPaint only
// while the PaneScreen has invalid areas, and every paint shows the pane
// pixels as they are.
class QtWindowServices : public app::WindowServices {
 public:
  explicit QtWindowServices(QWidget& client);
  ~QtWindowServices() override;

  app::PaneScreen& Screen() { return screen_; }

  // Draws what the panes hold, within the painter's clip, and (for a paint
  // of the minimised window) the icon the composer asked for.
  void PaintClient(QPainter& painter);
  // Called at the start of each paint of the client area.
  void BeginClientPaint();
  // The panes whose pixels the composer took since the paint began.
  const std::set<int>& PanesDrawnInPaint() const { return panesDrawn_; }
  // Takes the client area's present device pixel ratio for the panes'
  // pixels; whether it changed (the panes then start again as background).
  bool FollowDevicePixelRatio();

  // The help page the help command shows in the program's help window: the
  // copy built into the program.
  static QString HelpPagePath();
  // The help window, once the help command has opened it.
  HelpWindow* HelpView() const { return helpWindow_.data(); }

  // Tests answer the file dialogs (and watch the help command) instead of
  // the desktop.
  using FileDialogHandler = std::function<bool(const app::FileDialogRequest&, std::string&)>;
  void SetFileDialogHandler(FileDialogHandler handler) { fileDialogHandler_ = std::move(handler); }
  using HelpOpener = std::function<void(const QString& path)>;
  void SetHelpOpener(HelpOpener opener) { helpOpener_ = std::move(opener); }

  // Whether a save or a load runs now: the client area then shows the
  // panes' pixels without running the composer, and the window takes no
  // commands.
  bool FileWorkRunning() const { return fileWorkRunning_; }
  // The progress dialog of a long save or load, while it shows.
  QProgressDialog* FileWorkProgressDialog() const { return fileWorkProgress_.get(); }

  // app::WindowServices
  void SetIcons(res::HICON icon) override;
  draw::COLORREF DialogFaceColor() override { return screen_.FaceColor(); }
  void ShowMaximized() override;
  void EndModalLoop(int result) override;
  draw::Rect GetClientRect() override;
  void SetControlPos(int id, int x, int y, int width, int height) override;
  draw::Rect GetControlRect(int id) override;
  void SetControlText(int id, const std::string& text) override;
  void SetCheck(int id, bool checked) override;
  void InvalidateRect(const draw::Rect& rect) override;
  void InvalidateClient() override;
  draw::Rect GetUpdateRect() override;
  void DefaultPaint() override;
  void SaveInProgress(std::chrono::milliseconds elapsed) override;
  void SaveEnded() override;
  void LoadInProgress(std::chrono::milliseconds elapsed) override;
  void LoadEnded() override;
  draw::Bitmap* GetPaneSurface(int paneId) override;
  double DevicePixelRatio() override { return screen_.DeviceRatio(); }
  void PresentPane(int paneId) override;
  bool IsIconic() override;
  draw::Size GetIconSize() override;
  void PaintMinimizedIcon(res::HICON icon, int x, int y) override;
  void BeginWaitCursor() override;
  void EndWaitCursor() override;
  void SetPointerShape(app::PointerShape shape) override;
  bool RunFileDialog(const app::FileDialogRequest& request, std::string& path) override;
  bool RunFilesDialog(const app::FileDialogRequest& request, std::vector<std::string>& paths) override;
  int RunModal(dialogs::CModalDialog& dialog) override;
  void ShowNotice(const std::string& caption, const std::string& text) override;
  void ShowNoticeWithDetails(const std::string& caption, const std::string& text,
                             const std::string& details) override;
  void OpenHelp() override;
  void CloseHelp() override;

 private:
  // The file dialog as the request asks; the chosen files' full paths in
  // the file system's encoding, none when cancelled.
  std::vector<std::string> ChooseFiles(const app::FileDialogRequest& request);

  struct IconPaint {
    res::HICON icon;
    int x;
    int y;
  };

  // A save and a load show their progress alike, under their own label.
  void FileWorkInProgress(const QString& label, std::chrono::milliseconds elapsed);
  void FileWorkEnded();

  QWidget& client_;
  app::PaneScreen screen_;
  std::optional<IconPaint> iconPaint_;
  std::set<int> panesDrawn_;
  FileDialogHandler fileDialogHandler_;
  HelpOpener helpOpener_;
  // Owned by the composer's window, as its child window.
  QPointer<HelpWindow> helpWindow_;
  bool fileWorkRunning_ = false;
  std::unique_ptr<QProgressDialog> fileWorkProgress_;
};

}  // namespace qthost
