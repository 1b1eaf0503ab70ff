// "Ochish Birinchi rasmni" and "Ochish Ikkinchi rasmni": a picture file into
// one of the two slots.
#include <chrono>
#include <new>
#include <string>

#include "app/ComposerDlg.h"
#include "files/LoadPicture.h"
#include "app/PictureDialogs.h"
#include "res/ResourceIds.h"

namespace app {
namespace {

struct PictureSlot {
  int& loaded;
  CPixelBitmap& original;
  CPixelBitmap& preview;
  CPixelBitmap& layer;
  int& paneDirty;
  int& rescale;
  int paneId;
};

// Installs a picture file's picture in the slot. A file that cannot be
// loaded changes nothing at all; so does running out of memory on the way,
// which is why the copies are made before anything of the slot is touched.
bool LoadInto(CComposerDlg& dlg, WindowServices& services, const PictureSlot& slot, const std::string& path) {
  // Decoded on another thread, so that a long load can show that it works;
  // white shows through transparent parts.
  files::LoadResult file = files::LoadPicture(path, 0xFFFFFF, [&services](std::chrono::milliseconds elapsed) {
    services.LoadInProgress(elapsed);
  });
  services.LoadEnded();
  if (!file.ok()) return false;
  CPixelBitmap loaded(0xFFFFFF);
  CPixelBitmap preview(0xFFFFFF);
  CPixelBitmap layer(0xFFFFFF);
  loaded.Attach(file.picture.release());
  if (!preview.CopyFrom(&loaded) || !layer.CopyFrom(&loaded)) return false;

  slot.loaded = 1;
  slot.original.DeleteObject();
  slot.original.Attach(loaded.Detach());
  slot.preview.DeleteObject();
  slot.preview.Attach(preview.Detach());
  slot.layer.DeleteObject();
  slot.layer.Attach(layer.Detach());
  slot.paneDirty = 1;
  dlg.InvalidatePane(slot.paneId);
  if (dlg.m_created == 1) {
    dlg.InvalidatePane(res::IDC_COMPOSITE_PANE);
    dlg.m_created = 0;
  }
  slot.rescale = 1;
  // Steps taken on the pictures before make no sense on this one.
  dlg.StartAlignmentHistory();
  return true;
}

bool GuardedLoad(CComposerDlg& dlg, WindowServices& services, const PictureSlot& slot, const std::string& path) {
  try {
    return LoadInto(dlg, services, slot, path);
  } catch (const std::bad_alloc&) {
    // The open fails like any other: the composer stays as it was.
    return false;
  }
}

PictureSlot SlotOf(CComposerDlg& dlg, int slot) {
  if (slot == 1) {
    return PictureSlot{dlg.m_firstLoaded,     dlg.m_firstOriginal, dlg.m_firstPreview, dlg.m_firstLayer,
                       dlg.m_firstPaneDirty,  dlg.m_firstRescale,  res::IDC_FIRST_PANE};
  }
  return PictureSlot{dlg.m_secondLoaded,    dlg.m_secondOriginal, dlg.m_secondPreview, dlg.m_secondLayer,
                     dlg.m_secondPaneDirty, dlg.m_secondRescale,  res::IDC_SECOND_PANE};
}

// Asks for a file and installs its picture; a cancelled dialog changes
// nothing.
void OpenInto(CComposerDlg& dlg, WindowServices& services, int slot) {
  std::string path;
  if (!services.RunFileDialog(OpenPictureRequest(), path)) return;
  dlg.OpenPictureFile(slot, path);
}

}  // namespace

bool CComposerDlg::OpenPictureFile(int slot, const std::string& path) {
  return GuardedLoad(*this, services_, SlotOf(*this, slot), path);
}

void CComposerDlg::OnOpenFirst() { OpenInto(*this, services_, 1); }

void CComposerDlg::OnOpenSecond() { OpenInto(*this, services_, 2); }

}  // namespace app
