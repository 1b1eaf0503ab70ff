// "Ochish Birinchi rasmni" and "Ochish Ikkinchi rasmni": a picture file into
// one of the two slots.
#include <new>
#include <string>

#include "app/ComposerDlg.h"
#include "files/commands/PictureDialogs.h"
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

// Asks for a file and installs its picture. A cancelled dialog or a file
// that cannot be loaded changes nothing at all; so does running out of
// memory on the way, which is why the copies are made before anything of
// the slot is touched.
void OpenInto(CComposerDlg& dlg, WindowServices& services, const PictureSlot& slot) {
  std::string path;
  if (!services.RunFileDialog(OpenPictureRequest(), path)) return;

  CPixelBitmap loaded(0xFFFFFF);  // white shows through transparent parts
  CPixelBitmap preview(0xFFFFFF);
  CPixelBitmap layer(0xFFFFFF);
  if (!loaded.OpenPicture(path, draw::kNoColor) || !preview.CopyFrom(&loaded) || !layer.CopyFrom(&loaded)) return;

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
}

void GuardedOpen(CComposerDlg& dlg, WindowServices& services, const PictureSlot& slot) {
  try {
    OpenInto(dlg, services, slot);
  } catch (const std::bad_alloc&) {
    // The open fails like any other: the composer stays as it was.
  }
}

}  // namespace

void CComposerDlg::OnOpenFirst() {
  GuardedOpen(*this, services_,
              PictureSlot{m_firstLoaded, m_firstOriginal, m_firstPreview, m_firstLayer, m_firstPaneDirty,
                          m_firstRescale, res::IDC_FIRST_PANE});
}

void CComposerDlg::OnOpenSecond() {
  GuardedOpen(*this, services_,
              PictureSlot{m_secondLoaded, m_secondOriginal, m_secondPreview, m_secondLayer, m_secondPaneDirty,
                          m_secondRescale, res::IDC_SECOND_PANE});
}

}  // namespace app
