#pragma once
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "app/PaneScreen.h"
#include "app/WindowServices.h"

namespace app {

// Window services without a screen: for the tests and the benchmarks.
// The window is a client rectangle the caller sets; the panes are the pixel
// arrays of a PaneScreen; dialogs are answered from queues the caller fills
// beforehand. Every call the composer makes is written to a log, so a caller
// can tell afterwards what a user would have seen.
class HeadlessServices : public WindowServices {
 public:
  enum class CallKind {
    SetIcons,
    ShowMaximized,
    EndModalLoop,        // value: the end code
    PlaceControl,        // id, rect
    InvalidateRect,      // rect
    InvalidateClient,    // rect: the client rectangle at the time
    DefaultPaint,
    PresentPane,         // id
    PaintMinimizedIcon,  // rect: the icon's position and size
    BeginWaitCursor,
    EndWaitCursor,
    FileDialog,          // value: 1 save, 0 open; text: the paths answered, one a line ("" when cancelled)
    ModalDialog,         // id: the template id; value: the end code
    Notice,              // text: caption and text, separated by a newline
    OpenHelp,
    CloseHelp,
    SetControlText,      // id; text
    SetCheck,            // id; value: 1 ticked, 0 not
    NoticeDetails,       // text: the details shown with the notice recorded just before
  };

  struct Call {
    CallKind kind;
    int id = 0;
    draw::Rect rect;
    int value = 0;
    std::string text;
  };

  struct Placement {
    int id;
    draw::Rect rect;
  };

  struct FileAnswer {
    bool confirmed = false;
    std::string path;
    std::vector<std::string> more;  // further files of a multiple choice
  };

  // faceColor: the window face the panes are erased to and a turn fills
  // its corners with.
  explicit HeadlessServices(draw::COLORREF faceColor = draw::kDialogFaceColor);

  // ---- What the caller sets. ----
  void SetClientSize(int width, int height);
  void SetIconic(bool iconic) { iconic_ = iconic; }
  void SetIconSize(draw::Size size) { iconSize_ = size; }
  // A screen of another scale: the panes' pixels become device pixels.
  void SetDevicePixelRatio(double ratio) { screen_.SetDeviceRatio(ratio); }
  // Answers for the next file dialogs, in order; a dialog with no answer
  // left is cancelled.
  void QueueFileAnswer(bool confirmed, const std::string& path);
  // A confirmed answer choosing several files (for a dialog that takes
  // them; one that takes one file gets the first).
  void QueueFileAnswer(const std::vector<std::string>& paths);
  // The request of every file dialog shown, in order.
  const std::vector<FileDialogRequest>& FileRequests() const { return fileRequests_; }
  // Button presses for the next modal dialogs, one per dialog, in order; a
  // dialog with no press left is cancelled (as by Escape).
  void QueueDialogPress(int commandId);

  // ---- What the caller reads. ----
  const std::vector<Call>& Log() const { return log_; }
  // Every control placement since construction (or ClearLog), in order.
  const std::vector<Placement>& Placements() const { return placements_; }
  // Every invalidated rectangle since construction (or ClearLog), in order;
  // the whole client area counts as one rectangle.
  const std::vector<draw::Rect>& Invalidations() const { return invalidations_; }
  // The template ids of the modal dialogs shown, in order.
  std::vector<int> DialogsShown() const;
  int CountCalls(CallKind kind) const;
  void ClearLog();

  PaneScreen& Screen() { return screen_; }
  bool ModalLoopEnded() const { return modalEnded_; }
  int ModalResult() const { return modalResult_; }
  bool HelpOpen() const { return helpOpen_; }
  int WaitCursorDepth() const { return waitDepth_; }
  // The pointer's shape the composer set last.
  PointerShape Pointer() const { return pointer_; }
  std::size_t PendingFileAnswers() const { return fileAnswers_.size(); }
  std::size_t PendingDialogPresses() const { return dialogPresses_.size(); }
  // The text last set on a control ("" for none) and a check box's tick.
  std::string ControlText(int id) const;
  bool IsChecked(int id) const;

  // ---- WindowServices ----
  void SetIcons(res::HICON icon) override;
  draw::COLORREF DialogFaceColor() override { return screen_.FaceColor(); }
  void ShowMaximized() override;
  void EndModalLoop(int result) override;
  draw::Rect GetClientRect() override { return client_; }
  void SetControlPos(int id, int x, int y, int width, int height) override;
  draw::Rect GetControlRect(int id) override { return screen_.ControlRect(id); }
  void SetControlText(int id, const std::string& text) override;
  void SetCheck(int id, bool checked) override;
  void InvalidateRect(const draw::Rect& rect) override;
  void InvalidateClient() override;
  draw::Rect GetUpdateRect() override { return screen_.UpdateRect(); }
  void DefaultPaint() override;
  draw::Bitmap* GetPaneSurface(int paneId) override { return screen_.PaneSurface(paneId); }
  double DevicePixelRatio() override { return screen_.DeviceRatio(); }
  void PresentPane(int paneId) override;
  bool IsIconic() override { return iconic_; }
  draw::Size GetIconSize() override { return iconSize_; }
  void PaintMinimizedIcon(res::HICON icon, int x, int y) override;
  void BeginWaitCursor() override;
  void EndWaitCursor() override;
  void SetPointerShape(PointerShape shape) override { pointer_ = shape; }
  bool RunFileDialog(const FileDialogRequest& request, std::string& path) override;
  bool RunFilesDialog(const FileDialogRequest& request, std::vector<std::string>& paths) override;
  int RunModal(dialogs::CModalDialog& dialog) override;
  void ShowNotice(const std::string& caption, const std::string& text) override;
  void ShowNoticeWithDetails(const std::string& caption, const std::string& text,
                             const std::string& details) override;
  void OpenHelp() override;
  void CloseHelp() override;

 private:
  void Record(CallKind kind, int id = 0, draw::Rect rect = {}, int value = 0, std::string text = {});

  PaneScreen screen_;
  draw::Rect client_;
  bool iconic_ = false;
  draw::Size iconSize_{32, 32};
  std::deque<FileAnswer> fileAnswers_;
  std::vector<FileDialogRequest> fileRequests_;
  std::deque<int> dialogPresses_;

  std::vector<Call> log_;
  std::vector<Placement> placements_;
  std::vector<draw::Rect> invalidations_;
  bool modalEnded_ = false;
  int modalResult_ = 0;
  bool helpOpen_ = false;
  int waitDepth_ = 0;
  PointerShape pointer_ = PointerShape::kArrow;
  std::map<int, std::string> texts_;
  std::map<int, bool> checks_;
};

const char* CallKindName(HeadlessServices::CallKind kind);

}  // namespace app
