#include <algorithm>
#include <cstdint>

#include "app/ComposerDlg.h"
#include "compose/ComposerGlobals.h"
#include "compose/FitFactor.h"
#include "compose/PipelinePass.h"
#include "compose/Truncate.h"
#include "res/ResourceIds.h"

namespace app {
namespace {

bool HoldsPicture(const CPixelBitmap& bitmap) { return bitmap.m_hObject != nullptr; }

// RunPipeline for a layer, through the kept stages: on screen they spare
// every pass whose inputs did not change; the save pass, which runs once at
// full size, adds none of its pictures to them.
void RunLayerPipeline(CComposerDlg& dlg, compose::LayerStageCache::Slot slot, bool screenPass) {
  const bool first = slot == compose::LayerStageCache::kFirstLayer;
  CPixelBitmap& layer = first ? dlg.m_firstLayer : dlg.m_secondLayer;
  const CPixelBitmap* original = first ? &dlg.m_firstOriginal : &dlg.m_secondOriginal;
  dlg.layerStages().Run(slot, layer, original, compose::PassesOf(dlg), screenPass);
}

draw::Size SizeOf(const CPixelBitmap& bitmap) {
  draw::Size size;
  draw::DescribeBitmap(bitmap.m_hObject, size);
  return size;
}

// The first layer: red (cyan when swapped), grey first in black-and-white
// mode, reduced to fit the composite pane on screen, turned by the user's
// angle. Records the scale and how much the turn grew the layer.
void BuildFirstLayer(CComposerDlg& dlg, bool screenPass, int paneW, int paneH) {
  const draw::Size pic = SizeOf(dlg.m_firstOriginal);
  dlg.m_scale = 1.0;
  double fit = 1.0;
  if (screenPass && compose::FitFactor(pic.width, pic.height, paneW, paneH, fit)) {
    dlg.m_applyScale = 1;
    dlg.m_scale = fit;
  } else {
    dlg.m_applyScale = 0;
  }
  compose::g_compositeScale = dlg.m_scale;

  dlg.m_applyChannel = 1;
  dlg.m_channelCyan = dlg.m_swap != 0 ? 1 : 0;
  dlg.m_applyGray = dlg.m_blackWhite != 0 ? 1 : 0;
  dlg.m_applyRotate = 1;
  dlg.m_rotateAngle = dlg.m_angle;
  // Weighted sampling costs more; only the saved picture is worth it.
  dlg.m_rotateSmooth = screenPass ? 0 : 1;
  RunLayerPipeline(dlg, compose::LayerStageCache::kFirstLayer, screenPass);
  // Previews are refitted through the same switches and must never turn.
  dlg.m_applyRotate = 0;

  const draw::Size layer = SizeOf(dlg.m_firstLayer);
  compose::g_layerGrowX = compose::TruncToInt(layer.width - pic.width * dlg.m_scale);
  compose::g_layerGrowY = compose::TruncToInt(layer.height - pic.height * dlg.m_scale);
}

// The second layer: the other colour, the same grey switch, and the first
// picture's scale whatever its own size; it never turns.
void BuildSecondLayer(CComposerDlg& dlg, bool screenPass) {
  dlg.m_channelCyan = dlg.m_swap != 0 ? 0 : 1;
  dlg.m_applyGray = dlg.m_blackWhite != 0 ? 1 : 0;
  RunLayerPipeline(dlg, compose::LayerStageCache::kSecondLayer, screenPass);
}

// Where the first layer lies over the second: the user's shift at the
// layers' scale, less half the turn's growth so that the turned layer stays
// centred where the unturned picture lay.
void PlaceFirstLayer(const CComposerDlg& dlg) {
  using compose::g_compositeScale;
  const int posX = compose::TruncToInt(dlg.m_shiftX * g_compositeScale - (compose::g_layerGrowX / 2));
  const int posY = compose::TruncToInt(dlg.m_shiftY * g_compositeScale - (compose::g_layerGrowY / 2));
  compose::g_layerDestX = posX > 0 ? posX : 0;
  compose::g_layerSrcX = posX > 0 ? 0 : -posX;
  compose::g_layerDestY = posY > 0 ? posY : 0;
  compose::g_layerSrcY = posY > 0 ? 0 : -posY;
}

void DrawOnScreen(CComposerDlg& dlg, draw::Bitmap& pane) {
  const int paneW = pane.Width();
  const int paneH = pane.Height();
  const int destX = compose::g_layerDestX, destY = compose::g_layerDestY;
  const int srcX = compose::g_layerSrcX, srcY = compose::g_layerSrcY;
  // The blits clip to both pictures: the extents may reach beyond either.
  if (HoldsPicture(dlg.m_firstLayer)) {
    draw::BitBltCopy(pane, destX, destY, paneW - destX, paneH - destY, *dlg.m_firstLayer.m_hObject, srcX,
                     srcY);
  }
  if (HoldsPicture(dlg.m_secondLayer)) {
    draw::BitBltOr(pane, 0, 0, paneW, paneH, *dlg.m_secondLayer.m_hObject, 0, 0);
  }
  compose::g_screenScale = dlg.m_scale;
  draw::Surface surface(pane);
  dlg.DrawPaneFrame(surface, draw::Rect{0, 0, paneW, paneH});
}

// The marked rectangle, converted from what the user saw on screen to the
// full-size 3D picture. Corners marked in any order give the rectangle
// between them; a rectangle with no width or height gives no crop.
void CropMarkedRegion(CComposerDlg& dlg) {
  const double inv = 1.0 / compose::g_screenScale;
  const int leftX = std::min(dlg.m_corner1X, dlg.m_corner2X);
  const int topY = std::min(dlg.m_corner1Y, dlg.m_corner2Y);
  const std::int64_t spanX = std::int64_t{std::max(dlg.m_corner1X, dlg.m_corner2X)} - leftX;
  const std::int64_t spanY = std::int64_t{std::max(dlg.m_corner1Y, dlg.m_corner2Y)} - topY;
  const int cropW = compose::TruncToInt(static_cast<double>(spanX) * inv);
  const int cropH = compose::TruncToInt(static_cast<double>(spanY) * inv);
  // On screen the second layer lies at the pane's origin, in the saved
  // picture the first: move the corner by the full-size placement.
  const std::int64_t cropX =
      std::int64_t{compose::TruncToInt(leftX * inv)} - compose::g_layerDestX + compose::g_layerSrcX;
  const std::int64_t cropY =
      std::int64_t{compose::TruncToInt(topY * inv)} - compose::g_layerDestY + compose::g_layerSrcY;

  dlg.m_secondLayer.DeleteObject();
  // Crop pixels outside the 3D picture keep the new picture's black.
  draw::HBITMAP crop = draw::CreateBitmap(cropW, cropH, draw::Fill::Zeroed);
  if (crop == nullptr) return;  // no crop to write
  dlg.m_secondLayer.Attach(crop);
  if (cropX < INT32_MIN || cropX > INT32_MAX || cropY < INT32_MIN || cropY > INT32_MAX) return;
  draw::BitBltCopy(*crop, 0, 0, cropW, cropH, *dlg.m_firstLayer.m_hObject, static_cast<int>(cropX),
                   static_cast<int>(cropY));
}

void ComposeForSaving(CComposerDlg& dlg) {
  if (!HoldsPicture(dlg.m_firstLayer)) return;
  draw::Bitmap& whole = *dlg.m_firstLayer.m_hObject;
  if (HoldsPicture(dlg.m_secondLayer)) {
    draw::BitBltOr(whole, compose::g_layerSrcX, compose::g_layerSrcY, whole.Width(), whole.Height(),
                   *dlg.m_secondLayer.m_hObject, compose::g_layerDestX, compose::g_layerDestY);
  }
  if (dlg.m_saveRegion != 0) CropMarkedRegion(dlg);
}

}  // namespace

// The screen pass draws the 3D picture into the composite pane during a
// paint; the save pass builds it at full size in m_firstLayer (and the crop
// in m_secondLayer). Layers are rebuilt only when both dirty flags ask for
// it, so a shift costs two blits and a plain repaint no more.
void CComposerDlg::ComposeAnaglyph(bool screenPass) {
  draw::Bitmap* pane = nullptr;
  if (screenPass) {
    pane = services_.GetPaneSurface(res::IDC_COMPOSITE_PANE);
    // A pane with no area has nothing to fit the layers to and nothing to
    // show: everything waits until it has one.
    if (pane == nullptr) return;
    draw::Surface surface(*pane);
    DrawPaneFrame(surface, draw::Rect{0, 0, pane->Width(), pane->Height()});
  }

  if (m_placementDirty != 0 && m_layersDirty != 0) {
    try {
      if (HoldsPicture(m_firstLayer)) {
        BuildFirstLayer(*this, screenPass, pane ? pane->Width() : 0, pane ? pane->Height() : 0);
      }
      if (HoldsPicture(m_secondLayer)) BuildSecondLayer(*this, screenPass);
    } catch (...) {
      // Out of memory half way: the flags stay set so that a later paint
      // tries again, and the previews must still never turn.
      m_applyRotate = 0;
      m_scale = compose::g_compositeScale;
      throw;
    }
  }
  // Previews use m_scale too; the composite's scale comes back.
  m_scale = compose::g_compositeScale;

  if (m_created == 0) {
    m_compositeDirty = 0;
    return;
  }
  if (m_placementDirty != 0) PlaceFirstLayer(*this);
  if (screenPass) {
    DrawOnScreen(*this, *pane);
  } else {
    ComposeForSaving(*this);
  }
  m_placementDirty = 0;
  m_layersDirty = 0;
  m_compositeDirty = 0;
}

void CComposerDlg::DrawPaneFrame(draw::Surface& surface, const draw::Rect& rect) {
  // Each line leaves out its end point, so the four lines close the
  // rectangle's outermost ring exactly.
  surface.MoveTo(rect.left, rect.top);
  surface.LineTo(rect.left, rect.bottom - 1);
  surface.LineTo(rect.right - 1, rect.bottom - 1);
  surface.LineTo(rect.right - 1, rect.top);
  surface.LineTo(rect.left, rect.top);
}

}  // namespace app
