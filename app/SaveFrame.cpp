// The saved frame on the composite pane: the dashed outline of what
// "Saqlash" writes, dragged by its edges, corners or inside to choose it,
// its tick in "Ko'rinish" and "Chegarani tiklash".
#include <algorithm>
#include <cmath>

#include "app/ComposerDlg.h"
#include "app/Loupe.h"
#include "compose/FrameOutline.h"
#include "res/ResourceIds.h"

namespace app {
namespace {

// How near an edge, in logical pixels of the pane, the pointer takes it.
constexpr int kGripReach = 4;
// The least side of a chosen frame, in logical pixels of the pane (and at
// least as many of the picture): small enough for any detail, large
// enough that its edges stay apart under the pointer.
constexpr int kLeastSide = 8;
// The outline's dashes, in logical pixels.
constexpr int kDash = 4;

}  // namespace

void CComposerDlg::OnViewSaveFrame() {
  ShowSaveFrame(!saveFrameShown_);
  m_compositeDirty = 1;
  InvalidatePane(res::IDC_COMPOSITE_PANE);
}

void CComposerDlg::ShowSaveFrame(bool on) {
  saveFrameShown_ = on;
  if (!on && frameDrag_) {
    frameDrag_.reset();
    RecordAlignmentStep();
  }
  services_.SetCheck(res::IDM_VIEW_SAVE_FRAME, on);
}

void CComposerDlg::OnResetSaveFrame() { ChooseSaveFrame(std::nullopt); }

void CComposerDlg::ChooseSaveFrame(const std::optional<draw::Rect>& frame) {
  alignment_.crop = frame;
  // Only the outline changes: the layers are placed as they were.
  m_compositeDirty = 1;
  InvalidatePane(res::IDC_COMPOSITE_PANE);
  RecordAlignmentStep();
}

draw::Rect CComposerDlg::SaveFrameOnPane() {
  if (m_created == 0) return draw::Rect{};
  compose::Composition& composition = SyncedComposition();
  if (!composition.HasPair()) return draw::Rect{};
  return compose::FrameOnPane(composition.SavedRect(), composite_.screenScale, composition.FullGeometry().placement);
}

void CComposerDlg::DrawSaveFrame(draw::Bitmap& pane, compose::Composition& composition) {
  // The pane's pixels are device pixels, at the scale the layers were
  // built at; the outline is one logical pixel thick.
  const double ratio = services_.DevicePixelRatio();
  const int thickness = std::max(1, static_cast<int>(std::lround(ratio)));
  const draw::Rect outline =
      compose::FrameOnPane(composition.SavedRect(), composite_.compositeScale, composition.FullGeometry().placement);
  compose::DrawFrameOutline(pane, outline, thickness, kDash * thickness);
}

FrameGrip CComposerDlg::GripOnPane(int paneX, int paneY) {
  // An edge beyond the pane is within reach at the pane's border.
  const draw::Rect pane = services_.GetControlRect(res::IDC_COMPOSITE_PANE);
  const draw::Rect visible =
      draw::IntersectRect(SaveFrameOnPane(), draw::Rect{0, 0, pane.Width(), pane.Height()});
  return GripAt(visible, paneX, paneY, kGripReach);
}

void CComposerDlg::FrameMouseMove(int x, int y) {
  const draw::Rect pane = services_.GetControlRect(res::IDC_COMPOSITE_PANE);
  if (frameDrag_) {
    compose::Composition& composition = SyncedComposition();
    const PicturePoint at = PicturePointUnder(x - pane.left, y - pane.top, composite_.screenScale,
                                              composition.FullGeometry().placement);
    const int leastSide = std::max(kLeastSide, static_cast<int>(std::ceil(kLeastSide / composite_.screenScale)));
    const draw::Rect moved = DraggedFrame(frameDrag_->start, frameDrag_->grip, at.x - frameDrag_->fromX,
                                          at.y - frameDrag_->fromY, frameDrag_->bounds, leastSide);
    if (alignment_.crop != moved) {
      alignment_.crop = moved;
      m_compositeDirty = 1;
      InvalidatePane(res::IDC_COMPOSITE_PANE);
    }
    return;
  }
  FrameGrip grip = FrameGrip::kNone;
  if (saveFrameShown_ && draw::PtInRect(pane, x, y)) grip = GripOnPane(x - pane.left, y - pane.top);
  services_.SetPointerShape(ShapeOf(grip));
}

void CComposerDlg::BeginFrameDrag(int x, int y) {
  const draw::Rect pane = services_.GetControlRect(res::IDC_COMPOSITE_PANE);
  if (!saveFrameShown_ || !draw::PtInRect(pane, x, y)) return;
  const FrameGrip grip = GripOnPane(x - pane.left, y - pane.top);
  if (grip == FrameGrip::kNone) return;
  compose::Composition& composition = SyncedComposition();
  const compose::FullPictureGeometry whole = composition.FullGeometry();
  // An edge beyond the pane is taken where the pane ends.
  const double scale = composite_.screenScale;
  const PicturePoint low = PicturePointUnder(0, 0, scale, whole.placement);
  const PicturePoint high = PicturePointUnder(pane.Width(), pane.Height(), scale, whole.placement);
  const draw::Rect start = GrippedWithin(composition.SavedRect(), grip, draw::Rect{low.x, low.y, high.x, high.y});
  if (start.IsEmpty()) return;
  // The frame stays where a save can cut it: inside the picture, and
  // inside what both eyes see when only that is kept.
  const draw::Rect bounds = cropCommon_ ? composition.SharedRect() : draw::Rect{0, 0, whole.size.width, whole.size.height};
  const PicturePoint from = PicturePointUnder(x - pane.left, y - pane.top, composite_.screenScale, whole.placement);
  frameDrag_ = FrameDrag{grip, start, bounds, from.x, from.y};
}

void CComposerDlg::OnLButtonUp(int /*x*/, int /*y*/) {
  if (!frameDrag_) return;
  frameDrag_.reset();
  // The whole drag is one step.
  RecordAlignmentStep();
}

}  // namespace app
