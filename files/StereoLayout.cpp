/*
 * Composes two views of one size into a single bitmap. ComposeStereoLayout works out each placed
 * view's size and the whole picture's size, refuses sizes out of range, then calls Place once per
 * view at its offset. Place copies rows as they are, or halves a view across or down by averaging
 * pixel pairs with Mean.
 */
#include "files/StereoLayout.h"

#include <cstring>

namespace files {
namespace {

// The mean of two pixel words, channel by channel, rounded up; the fourth
// byte comes out as 0 (encoders write opaque pictures).
std::uint32_t Mean(std::uint32_t a, std::uint32_t b) {
  std::uint32_t mean = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    // Adding 1 before halving rounds up: 3 and 4 give (3 + 4 + 1) >> 1 = 4.
    const std::uint32_t sum = ((a >> shift) & 0xFF) + ((b >> shift) & 0xFF) + 1;
    mean |= (sum >> 1) << shift;
  }
  return mean;
}

// Draws the view into the picture at (left, top): whole, or squeezed
// across (half width) or down (half height).
void Place(const draw::Bitmap& view, std::uint32_t* out, int outWidth, int left, int top, bool halfWidth,
           bool halfHeight) {
  // Halving drops an odd last column or row: a width of 5 places 2 columns, from 0-1 and 2-3.
  const int w = halfWidth ? view.Width() / 2 : view.Width();
  const int h = halfHeight ? view.Height() / 2 : view.Height();
  for (int y = 0; y < h; ++y) {
    std::uint32_t* row = out + static_cast<std::size_t>(top + y) * outWidth + left;
    // ComposeStereoLayout never sets both halvings, so this branch need not also halve across.
    if (halfHeight) {
      const std::uint32_t* a = view.Row(2 * y);
      const std::uint32_t* b = view.Row(2 * y + 1);
      for (int x = 0; x < w; ++x) row[x] = Mean(a[x], b[x]);
    } else if (halfWidth) {
      const std::uint32_t* src = view.Row(y);
      for (int x = 0; x < w; ++x) row[x] = Mean(src[2 * x], src[2 * x + 1]);
    } else {
      std::memcpy(row, view.Row(y), static_cast<std::size_t>(w) * 4);
    }
  }
}

}  // namespace

OwnedBitmap ComposeStereoLayout(const StereoViews& views, const StereoLayout& layout) {
  if (!views.SameSize()) return nullptr;
  const bool across = layout.split != StereoSplit::kOverUnder;
  const bool halfWidth = layout.half && across;
  const bool halfHeight = layout.half && !across;
  const std::int64_t viewW = halfWidth ? views.left.Width() / 2 : views.left.Width();
  const std::int64_t viewH = halfHeight ? views.left.Height() / 2 : views.left.Height();
  const std::int64_t outW = across ? 2 * viewW : viewW;
  const std::int64_t outH = across ? viewH : 2 * viewH;
  // Sizes are in 64 bits so doubling a side or multiplying width by height cannot overflow before
  // the checks; a halved side of 1 gives 0 and is refused.
  if (viewW <= 0 || viewH <= 0 || outW > INT32_MAX || outH > INT32_MAX ||
      static_cast<std::uint64_t>(outW * outH) > draw::kMaxBitmapPixels) {
    return nullptr;
  }
  // Undefined fill is enough: the two Place calls cover every pixel between them.
  OwnedBitmap picture(draw::CreateBitmap(static_cast<int>(outW), static_cast<int>(outH), draw::Fill::Undefined));
  std::uint32_t* out = picture ? picture->MutablePixels() : nullptr;
  if (out == nullptr) return nullptr;
  // The cross-eyed order swaps the views, putting the right one in the left half.
  const draw::Bitmap& before = layout.split == StereoSplit::kSideBySideCross ? views.right : views.left;
  const draw::Bitmap& after = layout.split == StereoSplit::kSideBySideCross ? views.left : views.right;
  const int w = static_cast<int>(outW);
  Place(before, out, w, 0, 0, halfWidth, halfHeight);
  Place(after, out, w, across ? static_cast<int>(viewW) : 0, across ? 0 : static_cast<int>(viewH), halfWidth,
        halfHeight);
  return picture;
}

}  // namespace files
