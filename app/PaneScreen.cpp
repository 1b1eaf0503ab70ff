/*
 * Tracks where controls are placed and their raise order, keeps a device-pixel bitmap for each of
 * the three panes, and collects invalidated rectangles. PlaceControl records a rectangle, raises
 * the control, and has FitPanePixels resize pane pixels. A bitmap of the right size is kept;
 * otherwise it is rebuilt filled and framed. SetDeviceRatio rebuilds every placed pane.
 * DefaultPaint erases and frames the panes met by the collected areas, then clears them.
 */
#include "app/PaneScreen.h"

#include <algorithm>
#include <cmath>

#include "draw/Color.h"
#include "draw/Paint.h"
#include "res/ResourceIds.h"

namespace app {
namespace {

// Once this many areas are held, the next Invalidate merges them all into one bounding rectangle,
// so a paint may erase more than was invalidated.
constexpr std::size_t kMaxInvalidRects = 16;
constexpr int kPaneIds[] = {res::IDC_COMPOSITE_PANE, res::IDC_FIRST_PANE, res::IDC_SECOND_PANE};

// Traces the outermost row and column of pixels, closing the path back at the origin.
void DrawBlackFrame(draw::Bitmap& b) {
  draw::Surface s(b);
  s.MoveTo(0, 0);
  s.LineTo(0, b.Height() - 1);
  s.LineTo(b.Width() - 1, b.Height() - 1);
  s.LineTo(b.Width() - 1, 0);
  s.LineTo(0, 0);
}

bool Meets(const draw::Rect& a, const draw::Rect& b) { return !draw::IntersectRect(a, b).IsEmpty(); }

}  // namespace

// The top byte of the colour is masked off. A non-positive ratio becomes 1.0. panes_ holds an
// entry for all three panes from the start.
PaneScreen::PaneScreen(draw::COLORREF faceColor, double deviceRatio)
    : faceColor_(faceColor & 0x00FFFFFFu), deviceRatio_(deviceRatio > 0.0 ? deviceRatio : 1.0) {
  for (int id : kPaneIds) panes_[id].pixels = std::make_unique<draw::BitmapObject>();
}

bool PaneScreen::IsPane(int id) {
  return std::find(std::begin(kPaneIds), std::end(kPaneIds), id) != std::end(kPaneIds);
}

void PaneScreen::PlaceControl(int id, const draw::Rect& rect) {
  rects_[id] = rect;
  // Removing before appending keeps each id once and moves a re-placed control to the top.
  stacking_.erase(std::remove(stacking_.begin(), stacking_.end(), id), stacking_.end());
  stacking_.push_back(id);
  if (IsPane(id)) FitPanePixels(id, rect);
}

void PaneScreen::SetDeviceRatio(double ratio) {
  // An unchanged ratio returns early, so the panes' pixels are not wiped.
  if (ratio <= 0.0 || ratio == deviceRatio_) return;
  deviceRatio_ = ratio;
  for (int id : kPaneIds) {
    // Deleting first forces a rebuild even when the size rounds the same. For example, a 10-pixel
    // pane at 1.0 and at 1.01 is 10 device pixels both times.
    panes_[id].pixels->DeleteObject();
    if (auto placed = rects_.find(id); placed != rects_.end()) FitPanePixels(id, placed->second);
  }
}

int PaneScreen::DeviceExtent(int logical) const {
  // lround rounds halves away from zero: 101 logical pixels at 1.5 gives 151.5, which becomes 152.
  return static_cast<int>(std::lround(logical * deviceRatio_));
}

draw::Rect PaneScreen::DeviceRect(const draw::Rect& logical) const {
  // Floor and ceil cover every touched device pixel: logical 1..3 at ratio 1.5 gives 1.5..4.5,
  // hence device 1..5.
  return draw::Rect{static_cast<int>(std::floor(logical.left * deviceRatio_)),
                    static_cast<int>(std::floor(logical.top * deviceRatio_)),
                    static_cast<int>(std::ceil(logical.right * deviceRatio_)),
                    static_cast<int>(std::ceil(logical.bottom * deviceRatio_))};
}

void PaneScreen::FitPanePixels(int id, const draw::Rect& rect) {
  draw::BitmapObject& pixels = *panes_[id].pixels;
  const int width = DeviceExtent(rect.Width());
  const int height = DeviceExtent(rect.Height());
  draw::Size size;
  // A bitmap already of the right size keeps its contents.
  if (draw::DescribeBitmap(pixels.m_hObject, size) && size.width == width && size.height == height) {
    return;
  }
  pixels.DeleteObject();
  // A resized pane starts as the window's background with its frame.
  if (draw::HBITMAP b = draw::CreateBitmap(width, height, draw::Fill::Undefined)) {
    draw::FillSolidRect(*b, draw::Rect{0, 0, b->Width(), b->Height()}, faceColor_);
    DrawBlackFrame(*b);
    pixels.Attach(b);
  }
}

draw::Rect PaneScreen::ControlRect(int id) const {
  auto it = rects_.find(id);
  return it == rects_.end() ? draw::Rect{} : it->second;
}

void PaneScreen::Invalidate(const draw::Rect& rect) {
  // Empty rectangles are never stored.
  if (rect.IsEmpty()) return;
  if (invalid_.size() >= kMaxInvalidRects) {
    draw::Rect all = UpdateRect();
    invalid_.assign(1, draw::UnionRect(all, rect));
    return;
  }
  invalid_.push_back(rect);
}

draw::Rect PaneScreen::UpdateRect() const {
  draw::Rect r;
  for (const draw::Rect& i : invalid_) r = draw::UnionRect(r, i);
  return r;
}

void PaneScreen::DefaultPaint() {
  for (int id : kPaneIds) {
    draw::Bitmap* surface = PaneSurface(id);
    if (surface == nullptr) continue;
    const draw::Rect pane = ControlRect(id);
    bool met = false;
    for (const draw::Rect& r : invalid_) {
      if (!Meets(r, pane)) continue;
      met = true;
      // Clipped to the pane, moved to pane-local coordinates, then widened to device pixels,
      // because the surface is in device pixels.
      draw::Rect local = draw::IntersectRect(r, pane);
      draw::OffsetRect(local, -pane.left, -pane.top);
      draw::FillSolidRect(*surface, DeviceRect(local), faceColor_);
    }
    // Only panes met by some area get their frame redrawn, since the erase may cover frame pixels.
    if (met) DrawBlackFrame(*surface);
  }
  invalid_.clear();
}

draw::Bitmap* PaneScreen::PaneSurface(int paneId) {
  auto it = panes_.find(paneId);
  if (it == panes_.end()) return nullptr;
  return it->second.pixels->m_hObject;
}

}  // namespace app
