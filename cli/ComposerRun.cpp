#include "cli/ComposerRun.h"

#include <cstdint>

#include "app/ComposerDlg.h"
#include "app/HeadlessServices.h"
#include "cli/FailureReasons.h"
#include "cli/WorkingArrays.h"
#include "draw/Color.h"
#include "files/PictureEncoders.h"
#include "files/PictureWriter.h"
#include "res/ResourceIds.h"

namespace cli {
namespace {

using app::HeadlessServices;

// The save dialog's default extension.
constexpr const char* kDefaultExtension = ".jpg";

std::string Quoted(const std::string& text) {
  std::string quoted(1, '\'');
  quoted += text;
  quoted += '\'';
  return quoted;
}

std::string CannotWrite(const std::string& target, const std::string& reason) {
  return "cannot write " + Quoted(target) + ": " + reason;
}

// One run: a composer on headless services, driven step by step.
class ComposerSession {
 public:
  explicit ComposerSession(const CliOptions& options) : o_(options) {}

  std::string Run() {
    const std::string target = SavedName(o_.output);
    // Checked first, so that a batch with a mistyped name fails before any
    // picture is read; the save itself chooses the encoder the same way.
    if (files::ChooseEncoder(target) == nullptr) {
      return CannotWrite(target, WhyNotSaved(files::SaveError::kNoEncoder));
    }
    if (o_.pane) {
      if (std::string failure = OpenWindow(*o_.pane); !failure.empty()) return failure;
    }
    if (std::string failure = Open(res::IDC_OPEN_FIRST, o_.first, dlg_.m_firstLoaded); !failure.empty()) {
      return failure;
    }
    if (std::string failure = Open(res::IDC_OPEN_SECOND, o_.second, dlg_.m_secondLoaded); !failure.empty()) {
      return failure;
    }
    dlg_.OnCommand(res::IDC_CREATE_3D);
    if (dlg_.m_created != 1) return "the 3D picture was not created";
    Align();
    if (o_.pane) {
      dlg_.OnPaint();
      // A paint that runs out of memory leaves the pane as it was and keeps
      // the flags for a later paint; the window would just try again.
      if (dlg_.m_compositeDirty != 0 || dlg_.m_layersDirty != 0) {
        return "cannot paint the composite pane: out of memory";
      }
    }
    if (o_.pane && !o_.region) return WritePane(target);
    return Save(target);
  }

 private:
  // The window as it starts: the first size notification is only counted,
  // the maximised one places the controls for the client size.
  std::string OpenWindow(draw::Size pane) {
    const draw::Size client = ClientSizeForPane(pane);
    services_.SetClientSize(client.width, client.height);
    dlg_.OnInitDialog();
    dlg_.OnSize(app::kSizeRestored, client.width, client.height);
    dlg_.OnSize(app::kSizeMaximized, client.width, client.height);
    const draw::Bitmap* surface = services_.GetPaneSurface(res::IDC_COMPOSITE_PANE);
    if (surface == nullptr || surface->Width() != pane.width || surface->Height() != pane.height) {
      return "cannot make a composite pane of " + std::to_string(pane.width) + "x" +
             std::to_string(pane.height) + ": out of memory";
    }
    return {};
  }

  // An open command with its file dialog answered by the path. The loader
  // says nothing when it refuses a file; the slot staying empty tells.
  std::string Open(int command, const std::string& path, const int& loaded) {
    services_.QueueFileAnswer(true, path);
    dlg_.OnCommand(command);
    if (loaded == 1) return {};
    return std::string("cannot read the ") + (command == res::IDC_OPEN_FIRST ? "first" : "second") +
           " picture " + Quoted(path) + ": " + WhyPictureUnread(path);
  }

  // The state the keypad reaches: shifts and turns are plain sums of their
  // steps, and "Yaratish 3D suratni" has already set every flag a press
  // would set. The check boxes are pressed like a user presses them.
  void Align() {
    dlg_.m_shiftX = o_.shiftX;
    dlg_.m_shiftY = o_.shiftY;
    dlg_.m_angle = o_.angle;
    if (o_.swap) dlg_.OnCommand(res::IDC_SWAP);
    if (o_.gray) dlg_.OnCommand(res::IDC_BLACK_WHITE);
  }

  std::string WritePane(const std::string& target) {
    const files::SaveResult result =
        files::WritePictureFile(services_.GetPaneSurface(res::IDC_COMPOSITE_PANE), target);
    if (result.ok()) return {};
    return CannotWrite(target, WhyNotSaved(result.error));
  }

  // "Saqlash 3Dsuratni", answered with "Saqlash", or with "Belgilash" and
  // the two corners clicked on the composite pane; then the save dialog
  // answered by OUTPUT.
  std::string Save(const std::string& target) {
    ReserveWorkingArrays(dlg_);
    services_.QueueDialogPress(o_.region ? res::IDC_SAVEWHOLE_MARK : res::IDC_SAVEWHOLE_SAVE);
    services_.QueueFileAnswer(true, o_.output);
    dlg_.OnCommand(res::IDC_SAVE_3D);
    if (o_.region) MarkRegion(*o_.region);
    return SaveOutcome(target);
  }

  void MarkRegion(const MarkedRegion& r) {
    const draw::Rect pane = PaneRect();
    dlg_.OnMouseMove(0, pane.left + r.x1, pane.top + r.y1);
    dlg_.OnLButtonDown(0, pane.left + r.x1, pane.top + r.y1);
    dlg_.OnMouseMove(0, pane.left + r.x2, pane.top + r.y2);
    dlg_.OnLButtonDown(0, pane.left + r.x2, pane.top + r.y2);
  }

  draw::Rect PaneRect() { return services_.GetControlRect(res::IDC_COMPOSITE_PANE); }

  std::string SaveOutcome(const std::string& target);

  const CliOptions& o_;
  HeadlessServices services_;
  app::CComposerDlg dlg_{services_};
};

// The save command tells a user why a confirmed name got no file in a
// notice; no notice after the save dialog means the file was written.
std::string ComposerSession::SaveOutcome(const std::string& target) {
  bool asked = false;
  for (const HeadlessServices::Call& call : services_.Log()) {
    if (call.kind == HeadlessServices::CallKind::FileDialog && call.value == 1) asked = true;
    if (asked && call.kind == HeadlessServices::CallKind::Notice) {
      const files::SaveError error = SaveErrorOfNotice(call.text);
      if (o_.region && error == files::SaveError::kNoPicture) {
        return CannotWrite(target, "the marked region could not be cut out (it is too large to be made)");
      }
      return CannotWrite(target, WhyNotSaved(error));
    }
  }
  if (!asked) return CannotWrite(target, "the save dialog was never reached");
  return {};
}

}  // namespace

draw::Size ClientSizeForPane(draw::Size pane) {
  // The layout makes the pane width * 75 / 100 wide (truncated); the
  // smallest width that reaches the pane's gives it exactly.
  std::int64_t width = (std::int64_t{pane.width} * 100 + 74) / 75;
  while (width * 75 / 100 < pane.width) ++width;
  return draw::Size{static_cast<int>(width), pane.height + 1};
}

std::string SavedName(const std::string& output) {
  return files::ExtensionOf(output).empty() ? output + kDefaultExtension : output;
}

std::string RunComposer(const CliOptions& options) {
  if (options.background) draw::SetDialogFaceColor(*options.background);
  ComposerSession session(options);
  return session.Run();
}

}  // namespace cli
