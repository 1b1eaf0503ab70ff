/*
 * Provides window services without a window for tests. Every call is appended in order to log_ as
 * a Call record. Placements and invalidations are also kept in their own lists and passed on to
 * screen_, a model of the painted screen. File dialogs and modal dialogs take their answers from
 * FIFO queues that tests fill before the call, and fall back to a default answer when the queue is
 * empty. Control texts and check states live in maps keyed by control id, so tests can read back
 * what the dialog set.
 */
#include "support/HeadlessServices.h"

#include "files/SaveName.h"

#include <algorithm>
#include <utility>

#include "dialogs/ModalDialog.h"
#include "res/ResourceIds.h"

namespace app {

HeadlessServices::HeadlessServices(draw::COLORREF faceColor) : screen_(faceColor) {}

// Negative sizes are clamped to 0. The rectangle starts at the origin and is what InvalidateClient
// invalidates.
void HeadlessServices::SetClientSize(int width, int height) {
  client_ = draw::Rect{0, 0, std::max(width, 0), std::max(height, 0)};
}

// An unconfirmed answer keeps no path, even when one is passed.
void HeadlessServices::QueueFileAnswer(bool confirmed, const std::string& path) {
  fileAnswers_.push_back(FileAnswer{confirmed, confirmed ? path : std::string(), {}});
}

// The first path is the answer's path and the rest go into more. An empty list still queues a
// confirmed answer, with an empty path.
void HeadlessServices::QueueFileAnswer(const std::vector<std::string>& paths) {
  FileAnswer answer{true, paths.empty() ? std::string() : paths.front(), {}};
  if (!paths.empty()) answer.more.assign(paths.begin() + 1, paths.end());
  fileAnswers_.push_back(std::move(answer));
}

// RunModal consumes the queued presses in the order they were queued, one per dialog.
void HeadlessServices::QueueDialogPress(int commandId) { dialogPresses_.push_back(commandId); }

// Modal dialog ids in the order the dialogs were shown, read from the log, so ClearLog forgets
// them.
std::vector<int> HeadlessServices::DialogsShown() const {
  std::vector<int> ids;
  for (const Call& c : log_) {
    if (c.kind == CallKind::ModalDialog) ids.push_back(c.id);
  }
  return ids;
}

int HeadlessServices::CountCalls(CallKind kind) const {
  return static_cast<int>(
      std::count_if(log_.begin(), log_.end(), [kind](const Call& c) { return c.kind == kind; }));
}

// Only the log, the placements and the invalidations are cleared. Queued answers, recorded file
// requests, texts and checks stay.
void HeadlessServices::ClearLog() {
  log_.clear();
  placements_.clear();
  invalidations_.clear();
}

void HeadlessServices::Record(CallKind kind, int id, draw::Rect rect, int value, std::string text) {
  log_.push_back(Call{kind, id, rect, value, std::move(text)});
}

void HeadlessServices::SetIcons(res::HICON) { Record(CallKind::SetIcons); }

void HeadlessServices::ShowMaximized() { Record(CallKind::ShowMaximized); }

// The result is both kept for the test and logged as the call's value.
void HeadlessServices::EndModalLoop(int result) {
  modalEnded_ = true;
  modalResult_ = result;
  Record(CallKind::EndModalLoop, 0, {}, result);
}

void HeadlessServices::SetControlPos(int id, int x, int y, int width, int height) {
  // A toolkit gives a control no negative extent.
  const draw::Rect rect{x, y, x + std::max(width, 0), y + std::max(height, 0)};
  screen_.PlaceControl(id, rect);
  placements_.push_back(Placement{id, rect});
  Record(CallKind::PlaceControl, id, rect);
}

// Each invalidation goes to three places: the screen model, the invalidation list and the log.
void HeadlessServices::InvalidateRect(const draw::Rect& rect) {
  screen_.Invalidate(rect);
  invalidations_.push_back(rect);
  Record(CallKind::InvalidateRect, 0, rect);
}

void HeadlessServices::InvalidateClient() {
  screen_.Invalidate(client_);
  invalidations_.push_back(client_);
  Record(CallKind::InvalidateClient, 0, client_);
}

void HeadlessServices::DefaultPaint() {
  screen_.DefaultPaint();
  Record(CallKind::DefaultPaint);
}

void HeadlessServices::PresentPane(int paneId) { Record(CallKind::PresentPane, paneId); }

void HeadlessServices::PaintMinimizedIcon(res::HICON, int x, int y) {
  // The minimised window's paint validates it like any other paint.
  screen_.Validate();
  // The logged rectangle is the icon's size placed at (x, y).
  Record(CallKind::PaintMinimizedIcon, 0, draw::Rect{x, y, x + iconSize_.width, y + iconSize_.height});
}

void HeadlessServices::BeginWaitCursor() {
  // Counts nested wait cursors.
  ++waitDepth_;
  Record(CallKind::BeginWaitCursor);
}

void HeadlessServices::EndWaitCursor() {
  // The depth never drops below zero, but an unbalanced end is still logged.
  if (waitDepth_ > 0) --waitDepth_;
  Record(CallKind::EndWaitCursor);
}

bool HeadlessServices::RunFilesDialog(const FileDialogRequest& request, std::vector<std::string>& paths) {
  paths.clear();
  // Requests for a single file go to the base class. Only multiple-file requests are answered from
  // the queue here.
  if (!request.multiple) return WindowServices::RunFilesDialog(request, paths);
  FileAnswer answer;
  if (!fileAnswers_.empty()) {
    answer = fileAnswers_.front();
    fileAnswers_.pop_front();
  }
  fileRequests_.push_back(request);
  std::string shown;
  if (answer.confirmed) {
    paths.push_back(answer.path);
    paths.insert(paths.end(), answer.more.begin(), answer.more.end());
    // Confirmed paths are logged as one text joined by newlines. An unconfirmed answer logs an
    // empty text and returns no paths.
    for (const std::string& path : paths) shown += (shown.empty() ? "" : "\n") + path;
  }
  Record(CallKind::FileDialog, 0, {}, 0, shown);
  return answer.confirmed;
}

bool HeadlessServices::RunFileDialog(const FileDialogRequest& request, std::string& path) {
  // The request is recorded before the answer is taken, whether or not one is queued.
  fileRequests_.push_back(request);
  FileAnswer answer;
  if (!fileAnswers_.empty()) {
    answer = fileAnswers_.front();
    fileAnswers_.pop_front();
  }
  path.clear();
  if (answer.confirmed) {
    path = answer.path;
    // A name typed without an extension gets the default one, as a file
    // dialog of any toolkit does.
    if (!request.defaultExtension.empty() && !path.empty()) {
      path = files::WithDefaultExtension(path, request.defaultExtension);
    }
  }
  // The logged value is 1 for a save dialog and 0 for an open dialog. The logged path already
  // carries the default extension.
  Record(CallKind::FileDialog, 0, {}, request.save ? 1 : 0, path);
  return answer.confirmed;
}

int HeadlessServices::RunModal(dialogs::CModalDialog& dialog) {
  // With no press queued, the dialog receives IDCANCEL.
  int press = res::IDCANCEL;
  if (!dialogPresses_.empty()) {
    press = dialogPresses_.front();
    dialogPresses_.pop_front();
  }
  dialog.OnCommand(press);
  // Nobody is there to press another button: a dialog the press did not end
  // ends as cancelled.
  if (!dialog.IsEnded()) dialog.EndDialog(res::IDCANCEL);
  // Logged with the template's id and the dialog's final result, which is also returned.
  Record(CallKind::ModalDialog, dialog.Template().id, {}, dialog.Result());
  return dialog.Result();
}

void HeadlessServices::ShowNotice(const std::string& caption, const std::string& text) {
  // Caption and text are logged as one text separated by a newline.
  Record(CallKind::Notice, 0, {}, 0, caption + "\n" + text);
}

void HeadlessServices::ShowNoticeWithDetails(const std::string& caption, const std::string& text,
                                             const std::string& details) {
  // Logs two entries in order: a Notice, then a NoticeDetails holding the details.
  ShowNotice(caption, text);
  Record(CallKind::NoticeDetails, 0, {}, 0, details);
}

void HeadlessServices::OpenHelp() {
  helpOpen_ = true;
  Record(CallKind::OpenHelp);
}

void HeadlessServices::CloseHelp() {
  helpOpen_ = false;
  Record(CallKind::CloseHelp);
}

// Setting the same id again replaces its text. The call is still logged each time.
void HeadlessServices::SetControlText(int id, const std::string& text) {
  texts_[id] = text;
  Record(CallKind::SetControlText, id, {}, 0, text);
}

void HeadlessServices::SetCheck(int id, bool checked) {
  checks_[id] = checked;
  Record(CallKind::SetCheck, id, {}, checked ? 1 : 0);
}

// An id that was never set reads as an empty string, and as unchecked in IsChecked.
std::string HeadlessServices::ControlText(int id) const {
  const auto found = texts_.find(id);
  return found != texts_.end() ? found->second : std::string();
}

bool HeadlessServices::IsChecked(int id) const {
  const auto found = checks_.find(id);
  return found != checks_.end() && found->second;
}

const char* CallKindName(HeadlessServices::CallKind kind) {
  using K = HeadlessServices::CallKind;
  switch (kind) {
    case K::SetIcons: return "SetIcons";
    case K::ShowMaximized: return "ShowMaximized";
    case K::EndModalLoop: return "EndModalLoop";
    case K::PlaceControl: return "PlaceControl";
    case K::InvalidateRect: return "InvalidateRect";
    case K::InvalidateClient: return "InvalidateClient";
    case K::DefaultPaint: return "DefaultPaint";
    case K::PresentPane: return "PresentPane";
    case K::PaintMinimizedIcon: return "PaintMinimizedIcon";
    case K::BeginWaitCursor: return "BeginWaitCursor";
    case K::EndWaitCursor: return "EndWaitCursor";
    case K::FileDialog: return "FileDialog";
    case K::ModalDialog: return "ModalDialog";
    case K::Notice: return "Notice";
    case K::OpenHelp: return "OpenHelp";
    case K::CloseHelp: return "CloseHelp";
    case K::SetControlText: return "SetControlText";
    case K::SetCheck: return "SetCheck";
    case K::NoticeDetails: return "NoticeDetails";
  }
  // A value outside the listed kinds, as from a cast, gives "?".
  return "?";
}

}  // namespace app
