// "Eksport stereo juftlik...", "Umumiy qismini saqlash" and "Joylashuv va
// ma'lumotlarsiz saqlash": the aligned pair written as a stereo file, saves
// kept to what both eyes see, both rendered through the window's
// composition, and the choice to keep the first picture's Exif in them.
#include <new>
#include <string>

#include "app/ComposerDlg.h"
#include "app/SaveFailureNotice.h"
#include "app/WaitCursor.h"
#include "dialogs/Dialogs.h"
#include "files/ExifRewrite.h"
#include "files/FileBytes.h"
#include "files/StereoExport.h"
#include "files/Ticking.h"
#include "res/ResourceIds.h"
#include "res/SaveResultText.h"
#include "res/StereoExportFilter.h"
#include "res/StereoRefusalText.h"
#include "res/WindowTexts.h"

namespace app {
namespace {

// The kind the dialog's filter chose (filters are in the kinds' order), or
// else the one the name's suffix asks for, or else side by side.
const files::StereoExportKind& ExportKindFor(const std::string& path, int filter) {
  const auto kinds = files::StereoExportKinds();
  if (filter >= 0 && static_cast<std::size_t>(filter) < kinds.size()) return kinds[static_cast<std::size_t>(filter)];
  if (const files::StereoExportKind* named = files::StereoKindForName(path)) return *named;
  return *files::FindStereoExportKind("sbs");
}

}  // namespace

files::ExifDirectories CComposerDlg::ExifToKeep() const {
  files::FileBytes bytes;
  if (stripMetadata_ || firstSource_.empty() || !bytes.Map(firstSource_)) return {};
  return files::PhotographExif(bytes.Span());
}

void CComposerDlg::OnStripMetadataToggle() { StartWithStripMetadata(!stripMetadata_); }

void CComposerDlg::StartWithStripMetadata(bool on) {
  stripMetadata_ = on;
  services_.SetCheck(res::IDM_STRIP_METADATA, stripMetadata_);
}

void CComposerDlg::OnCropCommonToggle() { StartWithCropCommon(!cropCommon_); }

void CComposerDlg::StartWithCropCommon(bool on) {
  cropCommon_ = on;
  services_.SetCheck(res::IDM_CROP_COMMON, cropCommon_);
}

void CComposerDlg::ExplainNoPair(files::StereoRefusal why, const std::string& path) {
  const std::string text = res::StereoRefusalText(why);
  if (!text.empty()) services_.ShowNotice(res::Text(res::TextId::kProgramName), text + "\n" + path);
}

void CComposerDlg::OnExportStereo() {
  if (m_created == 0) {
    dialogs::CErrSav howTo;
    howTo.DoModal(services_);
    return;
  }
  int filter = -1;
  FileDialogRequest request;
  request.save = true;
  request.filter = res::StereoExportDialogFilter();
  request.startFolder = lastFolder_;
  request.chosenFilter = &filter;
  std::string path;
  if (!services_.RunFileDialog(request, path)) return;
  const files::StereoExportKind& kind = ExportKindFor(path, filter);

  compose::Composition::StereoViewPair views;
  bool noMemory = false;
  {
    WaitCursor busy(services_);
    try {
      views = SyncedComposition().RenderViews();
    } catch (const std::bad_alloc&) {
      noMemory = true;
    }
  }
  if (!views.ok()) {
    const bool apart = !noMemory && SyncedComposition().ViewsRect().IsEmpty();
    const char* text =
        apart ? res::Text(res::TextId::kNoSharedPart) : res::SaveErrorText(files::SaveError::kNoMemory);
    services_.ShowNotice(res::Text(res::TextId::kProgramName), text);
    return;
  }
  files::StereoWriteOptions options;
  options.exif = ExifToKeep();
  WindowServices& services = services_;
  const files::SaveResult result = files::RunTicking(
      [&] { return files::WriteStereoFile(kind, files::StereoViews{*views.left, *views.right}, path, options); },
      [&services](std::chrono::milliseconds elapsed) { services.SaveInProgress(elapsed); });
  services_.SaveEnded();
  if (!result.ok()) {
    ShowSaveFailure(services_, result);
    return;
  }
  NoteFolderOf(files::StereoSavedName(kind, path));
}

}  // namespace app
