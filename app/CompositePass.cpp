// The composer's passes over its composition: the state record says what to
// redo, the composition does the picture work.
#include "app/ComposerDlg.h"
#include "app/DepthMarkers.h"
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

// The screen pass draws the 3D picture into the composite pane during a
// paint; the save pass has the composition render it at full size (see
// ComposeSavePass). On screen, layers are rebuilt only when both dirty flags
// ask for it, so a shift costs two blits and a plain repaint no more.
void CComposerDlg::ComposeAnaglyph(bool screenPass) {
  if (!screenPass) {
    ComposeSavePass();
    return;
  }
  draw::Bitmap* pane = services_.GetPaneSurface(res::IDC_COMPOSITE_PANE);
  // A pane with no area has nothing to fit the layers to and nothing to
  // show: everything waits until it has one.
  if (pane == nullptr) return;
  // The frame goes over whatever the pass leaves in the pane, drawn once.
  const auto frame = [pane] {
    draw::Surface surface(*pane);
    compose::DrawPaneFrame(surface, draw::Rect{0, 0, pane->Width(), pane->Height()});
  };
  compose::Composition& composition = SyncedComposition();
  const compose::LayerBlend blend = composition.Blend();

  if (m_placementDirty != 0 && m_layersDirty != 0) {
    const double scale = composition.PaneScale(pane->Width(), pane->Height());
    const compose::Composition::LayerPair layers{m_firstLayer.m_hObject != nullptr ? &m_firstLayer : nullptr,
                                                 m_secondLayer.m_hObject != nullptr ? &m_secondLayer : nullptr};
    try {
      const compose::Composition::LayerBuild build =
          composition.BuildLayers(layers, scale, compose::Composition::Pass::kScreen);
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
  // Draws the frame over the layers.
  compose::DrawLayersOnPane(*pane, m_firstLayer.m_hObject, m_secondLayer.m_hObject, composite_.placement, blend);
  const double ratio = services_.DevicePixelRatio();
  if (m_showDepthPoints != 0 && m_measured) DrawDepthMarkers(*pane, *m_measured, m_scale, ratio);
  if (saveFrameShown_) DrawSaveFrame(*pane, composition);
  // The pane's pixels are device pixels; the marked corners that this
  // scale converts are logical ones, where the user saw the picture.
  composite_.screenScale = m_scale / ratio;
  m_placementDirty = 0;
  m_layersDirty = 0;
  m_compositeDirty = 0;
}

// The save pass: the composition renders the picture at full size, and the
// layers receive it: the first the whole 3D picture (cut to the saved frame
// when one applies), the second a marked rectangle's cut, when there is one. The record is
// left as a full-size build leaves it. Returns the picture to write,
// borrowed from its layer (null: nothing to write).
draw::HBITMAP CComposerDlg::ComposeSavePass() {
  m_scale = composite_.compositeScale;
  compose::Composition& composition = SyncedComposition();
  // No 3D picture, or no first layer to hold it: nothing to save.
  if (m_created == 0 || m_firstLayer.m_hObject == nullptr || !composition.HasPair()) {
    if (m_created != 0) m_placementDirty = m_layersDirty = 0;
    m_compositeDirty = 0;
    return nullptr;
  }
  // Made afresh for every save; a shortage (std::bad_alloc) leaves the
  // layers and the record as the screen left them, and the flags set.
  draw::OwnedBitmap whole;
  draw::OwnedBitmap cut;
  if (m_saveRegion == 0) {
    whole = composition.RenderFull();
  } else {
    const compose::MarkedCorners corners{m_corner1X, m_corner1Y, m_corner2X, m_corner2Y};
    cut = composition.RenderRegion(corners, composite_.screenScale, &whole);
  }

  // The screen scale stays that of the picture the corners were marked on.
  const draw::Bitmap& picture = *m_firstOriginal.m_hObject;
  const draw::Size growth = compose::LayerGrowth(composition.FullGeometry().size,
                                                 draw::Size{picture.Width(), picture.Height()}, 1.0);
  composite_.compositeScale = 1.0;
  composite_.layerGrowX = growth.width;
  composite_.layerGrowY = growth.height;
  composite_.placement = composition.PlaceLayers(1.0, growth);
  m_scale = 1.0;
  m_placementDirty = m_layersDirty = m_compositeDirty = 0;

  // The first layer keeps a picture whatever happens: a screen pass only
  // rebuilds a layer that holds one.
  const bool made = whole != nullptr;
  if (made) {
    m_firstLayer.DeleteObject();
    m_firstLayer.Attach(whole.release());
  }
  if (m_saveRegion == 0) return made ? m_firstLayer.m_hObject : nullptr;
  // Nothing cut (no area, nothing both eyes see, no memory): the second
  // layer keeps its picture too, or the screen would show the first alone
  // from now on.
  if (cut == nullptr) return nullptr;
  m_secondLayer.DeleteObject();
  m_secondLayer.Attach(cut.release());
  return m_secondLayer.m_hObject;
}

void CComposerDlg::DrawPaneFrame(draw::Surface& surface, const draw::Rect& rect) {
  compose::DrawPaneFrame(surface, rect);
}

}  // namespace app
