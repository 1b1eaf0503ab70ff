/*
 * Pixel operations on a Bitmap: two blits, a rectangle fill, single-pixel reads and writes, and a
 * one-pixel black line drawn from a Surface's current position. Both blits go through one clipping
 * step and one row loop, and only the per-row operation differs. Writes clip their coordinates
 * against the bitmaps before asking for mutable pixels. A null from MutablePixels makes a blit or
 * SetPixel return false and makes a fill do nothing.
 */
#include "draw/Paint.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace draw {
namespace {

// The part of a blit that lies inside both bitmaps, as destination and
// source origins and an extent; empty when nothing overlaps.
struct BlitSpan {
  int dstX, dstY, srcX, srcY, width, height;
  bool Empty() const { return width <= 0 || height <= 0; }
};

BlitSpan ClipBlit(const Bitmap& dst, int dstX, int dstY, int width, int height, const Bitmap& src,
                  int srcX, int srcY) {
  // 64-bit so that extreme origins and extents cannot overflow.
  long long dx = dstX, dy = dstY, sx = srcX, sy = srcY, w = width, h = height;
  // A negative destination origin cuts the extent and moves the source on by the same amount: dstX
  // -3, width 10, srcX 0 gives dx 0, w 7, sx 3.
  if (dx < 0) { w += dx; sx -= dx; dx = 0; }
  if (dy < 0) { h += dy; sy -= dy; dy = 0; }
  // Clipping the source can push the destination origin forward again, so the source checks run
  // after the destination checks.
  if (sx < 0) { w += sx; dx -= sx; sx = 0; }
  if (sy < 0) { h += sy; dy -= sy; sy = 0; }
  // Each extent is capped by the room left in both bitmaps: a destination 100 wide with dx 95 and
  // w 10 keeps 5 columns.
  w = std::min({w, static_cast<long long>(dst.Width()) - dx, static_cast<long long>(src.Width()) - sx});
  h = std::min({h, static_cast<long long>(dst.Height()) - dy, static_cast<long long>(src.Height()) - sy});
  // The all-zero span is what Empty() reports for every blit that misses.
  if (w <= 0 || h <= 0) return BlitSpan{0, 0, 0, 0, 0, 0};
  return BlitSpan{static_cast<int>(dx), static_cast<int>(dy), static_cast<int>(sx),
                  static_cast<int>(sy), static_cast<int>(w), static_cast<int>(h)};
}

template <typename RowOp>
bool Blit(Bitmap& dst, int dstX, int dstY, int width, int height, const Bitmap& src, int srcX,
          int srcY, RowOp rowOp) {
  const BlitSpan s = ClipBlit(dst, dstX, dstY, width, height, src, srcX, srcY);
  // A blit that touches nothing succeeds without calling MutablePixels.
  if (s.Empty()) return true;
  std::uint32_t* out = dst.MutablePixels();
  if (out == nullptr) return false;
  const std::uint32_t* in = src.Pixels();
  for (int y = 0; y < s.height; ++y) {
    // Converting to size_t before multiplying keeps row offsets in large bitmaps from overflowing
    // int.
    std::uint32_t* d = out + static_cast<std::size_t>(s.dstY + y) * dst.Width() + s.dstX;
    const std::uint32_t* r = in + static_cast<std::size_t>(s.srcY + y) * src.Width() + s.srcX;
    rowOp(d, r, s.width);
  }
  return true;
}

}  // namespace

bool BitBltCopy(Bitmap& dst, int dstX, int dstY, int width, int height, const Bitmap& src, int srcX,
                int srcY) {
  return Blit(dst, dstX, dstY, width, height, src, srcX, srcY,
              [](std::uint32_t* d, const std::uint32_t* s, int n) {
                // Each pixel is four bytes, and memmove allows the two ranges to overlap.
                std::memmove(d, s, static_cast<std::size_t>(n) * 4);
              });
}

bool BitBltOr(Bitmap& dst, int dstX, int dstY, int width, int height, const Bitmap& src, int srcX,
              int srcY) {
  return Blit(dst, dstX, dstY, width, height, src, srcX, srcY,
              [](std::uint32_t* d, const std::uint32_t* s, int n) {
                for (int i = 0; i < n; ++i) d[i] |= s[i];
              });
}

void FillSolidRect(Bitmap& bitmap, const Rect& rect, COLORREF color) {
  // Right and bottom are exclusive, so clipping to the bitmap's own rectangle keeps every written
  // index inside it.
  const Rect r = IntersectRect(rect, Rect{0, 0, bitmap.Width(), bitmap.Height()});
  if (r.IsEmpty()) return;
  std::uint32_t* out = bitmap.MutablePixels();
  if (out == nullptr) return;
  const std::uint32_t word = PixelWordOf(color);
  for (int y = r.top; y < r.bottom; ++y) {
    std::uint32_t* row = out + static_cast<std::size_t>(y) * bitmap.Width();
    std::fill(row + r.left, row + r.right, word);
  }
}

COLORREF GetPixel(const Bitmap& bitmap, int x, int y) {
  if (x < 0 || y < 0 || x >= bitmap.Width() || y >= bitmap.Height()) return kNoColor;
  // Only a read, so it uses Row and never asks for mutable pixels.
  return ColorOfPixelWord(bitmap.Row(y)[x]);
}

bool SetPixel(Bitmap& bitmap, int x, int y, COLORREF color) {
  if (x < 0 || y < 0 || x >= bitmap.Width() || y >= bitmap.Height()) return false;
  std::uint32_t* out = bitmap.MutablePixels();
  if (out == nullptr) return false;
  out[static_cast<std::size_t>(y) * bitmap.Width() + x] = PixelWordOf(color);
  return true;
}

void Surface::LineTo(int x, int y) {
  // Bresenham from the current position; the end point is not drawn.
  int cx = x_, cy = y_;
  // dy is negated so that err tracks both axes in one sum; for (0,0) to (3,1), err starts at 2.
  const int dx = std::abs(x - cx), dy = -std::abs(y - cy);
  const int stepX = cx < x ? 1 : -1, stepY = cy < y ? 1 : -1;
  int err = dx + dy;
  while (cx != x || cy != y) {
    // Because the loop tests before drawing, the end point is never drawn. The example draws
    // (0,0), (1,0) and (2,1), then stops at (3,1). SetPixel silently drops points outside the
    // bitmap.
    SetPixel(bitmap_, cx, cy, 0);
    const int e2 = 2 * err;
    if (e2 >= dy) { err += dy; cx += stepX; }
    if (e2 <= dx) { err += dx; cy += stepY; }
  }
  // The undrawn end point still becomes the current position, so chained LineTo calls join without
  // drawing a shared point twice.
  x_ = x;
  y_ = y;
}

}  // namespace draw
