// The composer's passes over its composition: the state record says what to
// redo, the composition does the picture work.
#include "app/ComposerDlg.h"
#include "app/DepthMarkers.h"
#include "compose/LayerRules.h"
#include "res/ResourceIds.h"

namespace app {

compose::Alignment AlignmentOf(const CComposerDlg& dlg) {
  const AlignmentState& state = dlg.Alignment();
  compose::Alignment alignment;
  alignment.geometry() = state.geometry();
  alignment.swap = state.swap != 0;
  alignment.gray = state.blackWhite != 0;
  alignment.mode = state.colourMode;
  return alignment;
}

compose::Composition& CComposerDlg::SyncedComposition() {
  composition_.SetAlignment(AlignmentOf(*this));
  composition_.SetCropCommon(cropCommon_);
  return composition_;
}

void CComposerDlg::RunPipeline(CPixelBitmap& target, const CPixelBitmap* source) {
  compose::PipelineSwitches switches;
  switches.gray = m_applyGray != 0;
  switches.scale = m_applyScale != 0;
  switches.factor = m_scale;
  switches.channel = m_applyChannel != 0;
  switches.keepCyan = m_channelCyan != 0;
  switches.rotate = m_applyRotate != 0;
  switches.warp.angle = m_rotateAngle;
  switches.weighted = m_rotateSmooth != 0;
  switches.fill = services_.DialogFaceColor();
  compose::RunPipeline(target, source, compose::PassesOf(switches));
}

namespace {

// The pipeline switches as the last layer build left them: the layers are
// made by the composition, and the switches only mirror what it did. The
// turn's switch is left off, so that a preview refitted later never turns.
void MirrorLayerSwitches(CComposerDlg& dlg, const compose::Alignment& alignment, double scale, bool mixed,
                         bool screenPass) {
  const compose::LayerRule second = compose::LayerRuleOf(compose::LayerSlot::kSecond, alignment, mixed);
  dlg.m_applyScale = scale != 1.0 ? 1 : 0;
  dlg.m_scale = scale;
  dlg.m_applyChannel = second.split ? 1 : 0;
  dlg.m_channelCyan = second.keepCyan ? 1 : 0;
  dlg.m_applyGray = second.gray ? 1 : 0;
  dlg.m_applyRotate = 0;
  dlg.m_rotateAngle = alignment.angle;
  dlg.m_rotateSmooth = screenPass ? 0 : 1;
}

// The save pass's results: the second layer blended into the whole first
// layer and, for a marked rectangle, the crop in the second layer (empty
// when there is none: no area, or no memory).
void ComposeForSaving(CComposerDlg& dlg, const compose::CompositeRecord& record, const compose::LayerBlend& blend) {
  if (dlg.m_firstLayer.m_hObject == nullptr) return;
  if (dlg.m_secondLayer.m_hObject != nullptr) {
    compose::BlendSecondIntoFirst(*dlg.m_firstLayer.m_hObject, *dlg.m_secondLayer.m_hObject, record.placement, blend);
  }
  if (dlg.m_saveRegion == 0) return;
  dlg.m_secondLayer.DeleteObject();
  const compose::MarkedCorners corners{dlg.m_corner1X, dlg.m_corner1Y, dlg.m_corner2X, dlg.m_corner2Y};
  draw::HBITMAP crop =
      compose::CropMarkedRegion(*dlg.m_firstLayer.m_hObject, corners, record.screenScale, record.placement);
  if (crop != nullptr) dlg.m_secondLayer.Attach(crop);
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
  }
  // The frame goes over whatever the pass leaves in the pane, drawn once.
  const auto frame = [pane] {
    if (pane == nullptr) return;
    draw::Surface surface(*pane);
    compose::DrawPaneFrame(surface, draw::Rect{0, 0, pane->Width(), pane->Height()});
  };
  compose::Composition& composition = SyncedComposition();
  const compose::LayerBlend blend = composition.Blend();

  if (m_placementDirty != 0 && m_layersDirty != 0) {
    const double scale = screenPass ? composition.PaneScale(pane->Width(), pane->Height()) : 1.0;
    const compose::Composition::LayerPair layers{m_firstLayer.m_hObject != nullptr ? &m_firstLayer : nullptr,
                                                 m_secondLayer.m_hObject != nullptr ? &m_secondLayer : nullptr};
    try {
      const compose::Composition::LayerBuild build = composition.BuildLayers(
          layers, scale, screenPass ? compose::Composition::Pass::kScreen : compose::Composition::Pass::kSave);
      if (build.growth) {
        composite_.compositeScale = build.scale;
        composite_.layerGrowX = build.growth->width;
        composite_.layerGrowY = build.growth->height;
      }
    } catch (...) {
      // Out of memory half way: the flags stay set so that a later paint
      // tries again, and previews keep the composite's scale.
      m_scale = composite_.compositeScale;
      frame();
      throw;
    }
    MirrorLayerSwitches(*this, composition.alignment(), scale, blend.mixer != nullptr, screenPass);
  }
  // Previews use m_scale too; the composite's scale comes back.
  m_scale = composite_.compositeScale;

  if (m_created == 0) {
    frame();
    m_compositeDirty = 0;
    return;
  }
  if (m_placementDirty != 0) {
    composite_.placement = composition.PlaceLayers(
        composite_.compositeScale, draw::Size{composite_.layerGrowX, composite_.layerGrowY});
  }
  if (screenPass) {
    // Draws the frame over the layers.
    compose::DrawLayersOnPane(*pane, m_firstLayer.m_hObject, m_secondLayer.m_hObject, composite_.placement, blend);
    const double ratio = services_.DevicePixelRatio();
    if (m_showDepthPoints != 0 && m_measured) DrawDepthMarkers(*pane, *m_measured, m_scale, ratio);
    if (saveFrameShown_) DrawSaveFrame(*pane, composition);
    // The pane's pixels are device pixels; the marked corners that this
    // scale converts are logical ones, where the user saw the picture.
    composite_.screenScale = m_scale / ratio;
  } else {
    ComposeForSaving(*this, composite_, blend);
  }
  m_placementDirty = 0;
  m_layersDirty = 0;
  m_compositeDirty = 0;
}

void CComposerDlg::DrawPaneFrame(draw::Surface& surface, const draw::Rect& rect) {
  compose::DrawPaneFrame(surface, rect);
}

}  // namespace app
