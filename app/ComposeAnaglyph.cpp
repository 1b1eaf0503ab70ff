#include <algorithm>

#include "app/ComposerDlg.h"
#include "compose/CompositeGeometry.h"
#include "compose/FitFactor.h"
#include "compose/PipelinePass.h"
#include "res/ResourceIds.h"

namespace app {
namespace {

bool HoldsPicture(const CPixelBitmap& bitmap) { return bitmap.m_hObject != nullptr; }

draw::Size SizeOf(const CPixelBitmap& bitmap) {
  draw::Size size;
  draw::DescribeBitmap(bitmap.m_hObject, size);
  return size;
}

// RunPipeline for a layer, through the kept stages: on screen they spare
// every pass whose inputs did not change; the save pass, which runs once at
// full size, adds none of its pictures to them.
void RunLayerPipeline(CComposerDlg& dlg, compose::LayerStageCache::Slot slot, bool screenPass) {
  const bool first = slot == compose::LayerStageCache::kFirstLayer;
  CPixelBitmap& layer = first ? dlg.m_firstLayer : dlg.m_secondLayer;
  const CPixelBitmap* original = first ? &dlg.m_firstOriginal : &dlg.m_secondOriginal;
  dlg.layerStages().Run(slot, layer, original, compose::PassesOf(dlg.PipelineSwitchesNow()), screenPass);
}

// The first layer: red (cyan when swapped), grey first in black-and-white
// mode, reduced to fit the composite pane on screen, turned by the user's
// angle. Records the scale and how much the turn grew the layer.
void BuildFirstLayer(CComposerDlg& dlg, compose::CompositeRecord& record, bool screenPass, int paneW,
                     int paneH) {
  const draw::Size pic = SizeOf(dlg.m_firstOriginal);
  dlg.m_scale = 1.0;
  double fit = 1.0;
  if (screenPass && compose::FitFactor(pic.width, pic.height, paneW, paneH, fit)) {
    dlg.m_applyScale = 1;
    dlg.m_scale = fit;
  } else {
    dlg.m_applyScale = 0;
  }
  record.compositeScale = dlg.m_scale;

  // The colour anaglyph splits the layers into their channels; the other
  // modes mix them in full colour.
  dlg.m_applyChannel = dlg.m_anaglyphMode == compose::AnaglyphMode::Colour ? 1 : 0;
  dlg.m_channelCyan = dlg.m_swap != 0 ? 1 : 0;
  dlg.m_applyGray = dlg.m_blackWhite != 0 ? 1 : 0;
  dlg.m_applyRotate = 1;
  dlg.m_rotateAngle = dlg.m_angle;
  // Weighted sampling costs more; only the saved picture is worth it.
  dlg.m_rotateSmooth = screenPass ? 0 : 1;
  RunLayerPipeline(dlg, compose::LayerStageCache::kFirstLayer, screenPass);
  // Previews are refitted through the same switches and must never turn.
  dlg.m_applyRotate = 0;

  const draw::Size grow = compose::LayerGrowth(SizeOf(dlg.m_firstLayer), pic, dlg.m_scale);
  record.layerGrowX = grow.width;
  record.layerGrowY = grow.height;
}

// The second layer: the other colour, the same grey switch, and the first
// picture's scale whatever its own size; it never turns.
void BuildSecondLayer(CComposerDlg& dlg, bool screenPass) {
  dlg.m_channelCyan = dlg.m_swap != 0 ? 0 : 1;
  dlg.m_applyGray = dlg.m_blackWhite != 0 ? 1 : 0;
  RunLayerPipeline(dlg, compose::LayerStageCache::kSecondLayer, screenPass);
}

const draw::Bitmap* PictureOf(const CPixelBitmap& bitmap) { return bitmap.m_hObject; }

// The marked rectangle, converted from what the user saw on screen to the
// full-size 3D picture, replaces the second layer; without a crop (no area,
// or no memory) the second layer stays empty and nothing is written.
void CropMarkedRegion(CComposerDlg& dlg, const compose::CompositeRecord& record) {
  dlg.m_secondLayer.DeleteObject();
  const compose::MarkedCorners corners{dlg.m_corner1X, dlg.m_corner1Y, dlg.m_corner2X, dlg.m_corner2Y};
  draw::HBITMAP crop =
      compose::CropMarkedRegion(*dlg.m_firstLayer.m_hObject, corners, record.screenScale, record.placement);
  if (crop != nullptr) dlg.m_secondLayer.Attach(crop);
}

void ComposeForSaving(CComposerDlg& dlg, const compose::CompositeRecord& record) {
  if (!HoldsPicture(dlg.m_firstLayer)) return;
  if (HoldsPicture(dlg.m_secondLayer)) {
    compose::BlendSecondIntoFirst(*dlg.m_firstLayer.m_hObject, *dlg.m_secondLayer.m_hObject, record.placement,
                                  dlg.LayerBlendNow());
  }
  if (dlg.m_saveRegion != 0) CropMarkedRegion(dlg, record);
}

}  // namespace

compose::PipelineSwitches CComposerDlg::PipelineSwitchesNow() const {
  compose::PipelineSwitches s;
  s.gray = m_applyGray != 0;
  s.scale = m_applyScale != 0;
  s.factor = m_scale;
  s.channel = m_applyChannel != 0;
  s.keepCyan = m_channelCyan != 0;
  s.rotate = m_applyRotate != 0;
  s.angle = m_rotateAngle;
  s.weighted = m_rotateSmooth != 0;
  s.fill = services_.DialogFaceColor();
  return s;
}

compose::LayerBlend CComposerDlg::LayerBlendNow() const {
  if (m_anaglyphMode == compose::AnaglyphMode::Colour) return compose::LayerBlend{};
  return compose::LayerBlend{&mixer_, m_swap != 0};
}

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
        BuildFirstLayer(*this, composite_, screenPass, pane ? pane->Width() : 0, pane ? pane->Height() : 0);
      }
      if (HoldsPicture(m_secondLayer)) BuildSecondLayer(*this, screenPass);
    } catch (...) {
      // Out of memory half way: the flags stay set so that a later paint
      // tries again, and the previews must still never turn.
      m_applyRotate = 0;
      m_scale = composite_.compositeScale;
      throw;
    }
  }
  // Previews use m_scale too; the composite's scale comes back.
  m_scale = composite_.compositeScale;

  if (m_created == 0) {
    m_compositeDirty = 0;
    return;
  }
  if (m_placementDirty != 0) {
    composite_.placement = compose::PlaceFirstLayer(m_shiftX, m_shiftY, composite_.compositeScale,
                                                    composite_.layerGrowX, composite_.layerGrowY);
  }
  if (screenPass) {
    compose::DrawLayersOnPane(*pane, PictureOf(m_firstLayer), PictureOf(m_secondLayer), composite_.placement,
                              LayerBlendNow());
    composite_.screenScale = m_scale;
  } else {
    ComposeForSaving(*this, composite_);
  }
  m_placementDirty = 0;
  m_layersDirty = 0;
  m_compositeDirty = 0;
}

void CComposerDlg::DrawPaneFrame(draw::Surface& surface, const draw::Rect& rect) {
  compose::DrawPaneFrame(surface, rect);
}

}  // namespace app
