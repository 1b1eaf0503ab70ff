#pragma once
#include <chrono>
#include <string>
#include <vector>

#include "draw/Bitmap.h"
#include "draw/Color.h"
#include "draw/Rect.h"
#include "res/AppIcon.h"

#include "app/FrameGrip.h"
#include "dialogs/ModalDialog.h"

namespace app {

// What a file dialog is asked for. The filter is in the program's own form:
// "Description|pattern;pattern||".
struct FileDialogRequest {
  bool save = false;
  std::string filter;
  std::string defaultExtension;  // appended to a name typed without one ("" for none)
  bool promptOverwrite = false;
  // An open dialog in which several files may be chosen (RunFilesDialog).
  bool multiple = false;
  // The folder the dialog shows first ("" for the toolkit's choice).
  std::string startFolder;
  // Where a confirmed dialog says which of the filters was chosen (its
  // index; -1 when the toolkit does not say). Null: not asked.
  int* chosenFilter = nullptr;
};

// Everything the composer asks of the window toolkit. The window program
// implements it on Qt; tests and the command line use a headless one.
class WindowServices : public dialogs::DialogRunner {
 public:
  virtual ~WindowServices() = default;

  // Window
  virtual void SetIcons(res::HICON icon) = 0;   // large and small window icon
  // The colour of the window's face: erased panes and the corners a turn
  // adds show it.
  virtual draw::COLORREF DialogFaceColor() = 0;
  virtual void ShowMaximized() = 0;
  virtual void EndModalLoop(int result) = 0;   // commands 1 and 2 end the program

  // Geometry: client rectangle (left and top 0), control placement (moves,
  // resizes and raises the control above its siblings) and a control's
  // rectangle in client coordinates.
  virtual draw::Rect GetClientRect() = 0;
  virtual void SetControlPos(int id, int x, int y, int width, int height) = 0;
  virtual draw::Rect GetControlRect(int id) = 0;
  // A static text's text (UTF-8), and a check box's tick, set by the
  // composer (setting a tick sends no command).
  virtual void SetControlText(int id, const std::string& text) = 0;
  virtual void SetCheck(int id, bool checked) = 0;

  // Invalidation and painting. Every invalidation erases its area before the
  // next paint draws; the update rectangle bounds all invalid areas.
  virtual void InvalidateRect(const draw::Rect& rect) = 0;
  virtual void InvalidateClient() = 0;
  virtual draw::Rect GetUpdateRect() = 0;
  // The window's own painting: validates the window, erases the invalid
  // areas inside the panes to the background colour and draws each met
  // pane's black frame.
  virtual void DefaultPaint() = 0;
  // A pane's client pixels (its size is the pane's in device pixels: see
  // DevicePixelRatio); nullptr while the pane has no area.
  virtual draw::Bitmap* GetPaneSurface(int paneId) = 0;
  // Device pixels of a pane per logical pixel of the window, each way: the
  // screen's scale. Every rectangle and position the composer is given or
  // keeps is in logical pixels; only the panes' pixels are device pixels.
  virtual double DevicePixelRatio() { return 1.0; }
  // Shows at once what was drawn into a pane outside a paint (the marking
  // cross-hair), without a paint of the composer.
  virtual void PresentPane(int paneId) = 0;
  virtual bool IsIconic() = 0;
  virtual draw::Size GetIconSize() = 0;
  // Erases the minimised window's background and draws the icon at (x, y).
  virtual void PaintMinimizedIcon(res::HICON icon, int x, int y) = 0;
  virtual void BeginWaitCursor() = 0;
  virtual void EndWaitCursor() = 0;
  // The pointer's shape over the client area from now on (the wait cursor
  // still goes over it while work runs).
  virtual void SetPointerShape(PointerShape shape) { (void)shape; }

  // Dialogs. A file dialog returns whether it was confirmed and, in path,
  // the full path (empty when cancelled).
  virtual bool RunFileDialog(const FileDialogRequest& request, std::string& path) = 0;
  // The same for a dialog that may return several files (request.multiple):
  // the full paths chosen, none when cancelled. By default a dialog of one
  // file.
  virtual bool RunFilesDialog(const FileDialogRequest& request, std::vector<std::string>& paths) {
    paths.clear();
    std::string path;
    if (!RunFileDialog(request, path)) return false;
    paths.push_back(path);
    return true;
  }
  // A short message with one button, in the interface's language.
  virtual void ShowNotice(const std::string& caption, const std::string& text) = 0;
  // The same message with more about its cause, which the host shows on
  // request (a message box's details) so that the message itself stays as
  // it is. By default the details are left out.
  virtual void ShowNoticeWithDetails(const std::string& caption, const std::string& text,
                                     const std::string& details) {
    (void)details;
    ShowNotice(caption, text);
  }
  virtual void OpenHelp() = 0;
  virtual void CloseHelp() = 0;

  // A picture is being written on another thread: called about every
  // 100 ms with the time so far, then SaveEnded once. A host may show that
  // it is working and repaint the panes' pixels meanwhile, but must not run
  // the composer. By default nothing is shown.
  virtual void SaveInProgress(std::chrono::milliseconds elapsed) { (void)elapsed; }
  virtual void SaveEnded() {}
  // The same while a picture file is being read for an open command.
  virtual void LoadInProgress(std::chrono::milliseconds elapsed) { (void)elapsed; }
  virtual void LoadEnded() {}
};

}  // namespace app
