// "Saqlash 3Dsuratni": the whole 3D picture or a marked rectangle of it,
// composed afresh at full size and written by the encoder its name's
// extension chooses.
#include <new>
#include <string>

#include "app/ComposerDlg.h"
#include "app/WaitCursor.h"
#include "dialogs/Dialogs.h"
#include "files/PictureWriter.h"
#include "app/PictureDialogs.h"
#include "app/SaveFailureNotice.h"
#include "res/SaveResultText.h"
#include "files/SaveProgress.h"
#include "res/ResourceIds.h"
#include "res/WindowTexts.h"

namespace app {
namespace {

// What the save pass gave to write (borrowed from a layer; null: nothing),
// or that memory ran out on the way.
struct SavePassResult {
  draw::HBITMAP image = nullptr;
  bool composed = false;
};

SavePassResult ComposeForSave(CComposerDlg& dlg, WindowServices& services, int region) {
  WaitCursor busy(services);
  dlg.m_placementDirty = 1;
  dlg.m_layersDirty = 1;
  dlg.m_saveRegion = region;
  try {
    return SavePassResult{dlg.ComposeSavePass(), true};
  } catch (const std::bad_alloc&) {
    return SavePassResult{};
  }
}

}  // namespace

void CComposerDlg::OnSave3D() {
  if (m_created == 0) {
    dialogs::CErrSav howTo;
    howTo.DoModal(services_);
    return;
  }
  dialogs::CSaveWhole howToSave;
  howToSave.DoModal(services_);
  if (howToSave.m_choice == 0) return;
  if (howToSave.m_choice == 2) {
    m_markMode = 1;  // the next two clicks on the composer mark the rectangle
    return;
  }
  SaveComposite(0);
}

void CComposerDlg::SaveComposite(int region) {
  // The composition made the picture as saved: the whole one cut to its
  // frame, or the marked rectangle, kept to what both eyes see when asked.
  const SavePassResult pass = ComposeForSave(*this, services_, region);

  std::string path;
  if (services_.RunFileDialog(SavePictureRequest(lastFolder_), path)) {
    // A confirmed name that gets no file is never passed over in silence.
    files::SaveResult saved{files::SaveError::kNoMemory};
    if (pass.composed) {
      WindowServices& services = services_;
      saved = files::WritePictureFile(pass.image, path, {ExifToKeep()}, [&services](std::chrono::milliseconds elapsed) {
        services.SaveInProgress(elapsed);
      });
      services_.SaveEnded();
    }
    if (!saved.ok()) {
      ShowSaveFailure(services_, saved);
    } else {
      NoteFolderOf(path);
    }
  }

  // The layers hold the full-size pictures now: the screen needs its own.
  m_placementDirty = 1;
  m_layersDirty = 1;
  InvalidatePane(res::IDC_COMPOSITE_PANE);
}

}  // namespace app
