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

// Runs the save pass; FALSE when memory ran out on the way.
bool ComposeForSave(CComposerDlg& dlg, WindowServices& services, int region) {
  WaitCursor busy(services);
  dlg.m_placementDirty = 1;
  dlg.m_layersDirty = 1;
  dlg.m_saveRegion = region;
  try {
    dlg.ComposeAnaglyph(false);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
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
  const bool composed = ComposeForSave(*this, services_, region);
  // Borrowed from the layer for the write; the layer keeps owning it.
  draw::HBITMAP image = region != 0 ? m_secondLayer.m_hObject : m_firstLayer.m_hObject;
  draw::OwnedBitmap kept;
  // The whole picture is cut to its frame; a marked rectangle is saved as
  // marked, only kept to what both eyes see when that is asked for.
  if (composed && (cropCommon_ || (region == 0 && alignment_.crop))) {
    kept = FramedPartOfSave(region);
    image = kept.get();
  }

  std::string path;
  if (services_.RunFileDialog(SavePictureRequest(lastFolder_), path)) {
    // A confirmed name that gets no file is never passed over in silence.
    files::SaveResult saved{files::SaveError::kNoMemory};
    if (composed) {
      WindowServices& services = services_;
      saved = files::WritePictureFile(image, path, {ExifToKeep()}, [&services](std::chrono::milliseconds elapsed) {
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
