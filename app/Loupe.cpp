#include "app/Loupe.h"

#include <algorithm>
#include <cmath>

#include "app/ComposerDlg.h"
#include "imaging/Truncate.h"
#include "res/ResourceIds.h"

namespace app {

PicturePoint PicturePointUnder(int paneX, int paneY, double screenScale, const compose::LayerPlacement& p) {
  const double inv = 1.0 / screenScale;
  return PicturePoint{imaging::TruncToInt(paneX * inv) - p.destX + p.srcX,
                      imaging::TruncToInt(paneY * inv) - p.destY + p.srcY};
}

namespace {

// Beyond the picture's edges the loupe shows what the pane shows there, its
// face, rather than the black a crop would leave.
void FillOutside(draw::Bitmap& part, const draw::Rect& source, draw::Size picture, std::uint32_t faceWord) {
  std::uint32_t* pixels = part.MutablePixels();
  for (int y = 0; y < part.Height(); ++y) {
    std::uint32_t* row = pixels + static_cast<std::size_t>(y) * part.Width();
    const int py = source.top + y;
    const bool rowInside = py >= 0 && py < picture.height;
    for (int x = 0; x < part.Width(); ++x) {
      const int px = source.left + x;
      if (!rowInside || px < 0 || px >= picture.width) row[x] = faceWord;
    }
  }
}

// With the saved frame's outline shown, what the frame leaves out is shown
// at half its brightness.
void DimOutside(draw::Bitmap& part, const draw::Rect& source, const draw::Rect& kept) {
  std::uint32_t* pixels = part.MutablePixels();
  for (int y = 0; y < part.Height(); ++y) {
    std::uint32_t* row = pixels + static_cast<std::size_t>(y) * part.Width();
    for (int x = 0; x < part.Width(); ++x) {
      if (!draw::PtInRect(kept, source.left + x, source.top + y)) row[x] = row[x] >> 1 & 0x7F7F7Fu;
    }
  }
}

}  // namespace

void Loupe::Wheel(int notches) {
  for (; notches > 0 && zoom_ < 4; --notches) zoom_ *= 2;
  for (; notches < 0 && zoom_ > 1; ++notches) zoom_ /= 2;
}

int Loupe::DeviceSide(double deviceRatio) { return static_cast<int>(std::lround(kSide * deviceRatio)); }

draw::Rect Loupe::SourceRect(PicturePoint centre, int side) const {
  const int part = side / zoom_;
  const int left = centre.x - part / 2;
  const int top = centre.y - part / 2;
  return draw::Rect{left, top, left + part, top + part};
}

draw::OwnedBitmap Loupe::Magnify(const draw::Bitmap& source) const {
  const int w = source.Width() * zoom_;
  const int h = source.Height() * zoom_;
  draw::OwnedBitmap out(draw::CreateBitmap(w, h, draw::Fill::Undefined));
  if (out == nullptr || out->MutablePixels() == nullptr) return nullptr;
  std::uint32_t* pixels = out->MutablePixels();
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* in = source.Row(y / zoom_);
    std::uint32_t* row = pixels + static_cast<std::size_t>(y) * w;
    for (int x = 0; x < w; ++x) row[x] = in[x / zoom_];
  }
  return out;
}

draw::OwnedBitmap Loupe::Render(CComposerDlg& dlg, int clientX, int clientY) const {
  if (!on_ || dlg.m_created == 0) return nullptr;
  compose::Composition& composition = dlg.SyncedComposition();
  if (!composition.HasPair()) return nullptr;
  const draw::Rect pane = dlg.services().GetControlRect(res::IDC_COMPOSITE_PANE);
  if (!draw::PtInRect(pane, clientX, clientY)) return nullptr;

  // The scale the screen pass fits the picture into this pane's device
  // pixels with (the same as the last one drawn, and already the next one's
  // while a paint is still to come), per logical pixel of the pointer.
  const double ratio = dlg.services().DevicePixelRatio();
  const auto device = [ratio](int logical) { return static_cast<int>(std::lround(logical * ratio)); };
  const double scale = composition.PaneScale(device(pane.Width()), device(pane.Height())) / ratio;
  const compose::FullPictureGeometry whole = composition.FullGeometry();
  const PicturePoint centre = PicturePointUnder(clientX - pane.left, clientY - pane.top, scale, whole.placement);
  const draw::Rect source = SourceRect(centre, DeviceSide(ratio));
  draw::OwnedBitmap part = composition.RenderFullRect(source);
  if (part == nullptr) return nullptr;
  FillOutside(*part, source, whole.size, draw::PixelWordOf(dlg.services().DialogFaceColor()));
  if (dlg.SaveFrameShown()) DimOutside(*part, source, composition.SavedRect());
  if (zoom_ == 1) return part;
  return Magnify(*part);
}

}  // namespace app
