#include <new>

#include "app/ComposerDlg.h"
#include "app/WaitCursor.h"
#include "compose/FitFactor.h"
#include "res/ResourceIds.h"

namespace app {
namespace {

// One preview pane and the state that belongs to it.
struct PreviewSlot {
  int paneId;
  int& loaded;
  int& paneDirty;
  int& rescale;
  CPixelBitmap& preview;
  CPixelBitmap& original;
};

// A pane is repainted when forced by its dirty flag or met by the update
// rectangle; the preview is refitted only when its rescale flag says so.
void PaintPreview(CComposerDlg& dlg, WindowServices& services, const PreviewSlot& slot,
                  const draw::Rect& update) {
  if (!((slot.loaded != 0 && slot.paneDirty != 0) || dlg.PaneInUpdateRect(slot.paneId, update))) return;
  slot.paneDirty = 0;
  draw::Bitmap* pane = services.GetPaneSurface(slot.paneId);
  if (pane == nullptr) return;  // no area: nothing to show; the rescale waits
  const int paneW = pane->Width();
  const int paneH = pane->Height();
  draw::Surface surface(*pane);
  const draw::Rect frame{0, 0, paneW, paneH};
  dlg.DrawPaneFrame(surface, frame);
  if (slot.preview.m_hObject == nullptr) return;

  if (slot.rescale != 0) {
    slot.preview.CopyFrom(&slot.original);
    draw::Size pic;
    draw::DescribeBitmap(slot.preview.m_hObject, pic);
    double fit = 1.0;
    if (compose::FitFactor(pic.width, pic.height, paneW, paneH, fit)) {
      dlg.m_applyScale = 1;
      dlg.m_applyChannel = 0;
      dlg.m_scale = fit;
      dlg.m_applyGray = 0;
      dlg.RunPipeline(slot.preview, &slot.original);
    }
  }
  // A preview smaller than its pane leaves the rest of the pane as erased.
  if (!draw::BitBltCopy(*pane, 0, 0, paneW, paneH, *slot.preview.m_hObject, 0, 0)) return;
  dlg.DrawPaneFrame(surface, frame);
  slot.rescale = 0;
}

// Picture work that runs out of memory must not end the program: the pane
// keeps what it shows, and the flags left set make a later paint try again.
template <typename Work>
void GuardedPaneWork(Work work) {
  try {
    work();
  } catch (const std::bad_alloc&) {
  }
}

}  // namespace

void CComposerDlg::OnPaint() {
  if (services_.IsIconic()) {
    const draw::Rect client = services_.GetClientRect();
    const draw::Size icon = services_.GetIconSize();
    services_.PaintMinimizedIcon(m_hIcon, (client.Width() - icon.width + 1) / 2,
                                 (client.Height() - icon.height + 1) / 2);
    return;
  }
  // A paint can rebuild pictures and layers.
  WaitCursor busy(services_);
  LayoutControls();
  // Read before the default painting validates the window.
  const draw::Rect update = services_.GetUpdateRect();
  // The composite pane is repainted: no cross-hair is left on it to erase.
  if (PaneInUpdateRect(res::IDC_COMPOSITE_PANE, update)) s_crossMode = 0;
  services_.DefaultPaint();

  GuardedPaneWork([&] {
    PaintPreview(*this, services_,
                 PreviewSlot{res::IDC_FIRST_PANE, m_firstLoaded, m_firstPaneDirty, m_firstRescale,
                             m_firstPreview, m_firstOriginal},
                 update);
  });
  GuardedPaneWork([&] {
    PaintPreview(*this, services_,
                 PreviewSlot{res::IDC_SECOND_PANE, m_secondLoaded, m_secondPaneDirty, m_secondRescale,
                             m_secondPreview, m_secondOriginal},
                 update);
  });
  GuardedPaneWork([&] {
    if (m_created != 0 && (m_compositeDirty != 0 || PaneInUpdateRect(res::IDC_COMPOSITE_PANE, update))) {
      ComposeAnaglyph(true);
    }
  });
}

bool CComposerDlg::PaneInUpdateRect(int paneId, draw::Rect update) {
  const draw::Rect pane = services_.GetControlRect(paneId);
  // Edges that only touch count as met.
  return pane.left <= update.right && update.left <= pane.right && pane.top <= update.bottom &&
         update.top <= pane.bottom;
}

void CComposerDlg::InvalidatePane(int paneId) {
  draw::Rect inner = services_.GetControlRect(paneId);
  // One pixel in from every side, so that the neighbouring panes, whose
  // edges lie a few pixels away, are not met by the next paint.
  inner.left += 1;
  inner.top += 1;
  inner.right -= 1;
  inner.bottom -= 1;
  services_.InvalidateRect(inner);
}

}  // namespace app
