#pragma once
// Pictures for the image-core tests, and plain one-pixel-at-a-time versions
// of the turn and the shrink written straight from their definitions, to
// hold the fast filters against on many sizes and angles.
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "draw/Bitmap.h"
#include "draw/Color.h"
#include "imaging/PixelBitmap.h"
#include "imaging/TurnRows.h"
#include "imaging/Warp.h"

namespace fixtures {

using imaging::Pixel32;

// The fill colour of every picture in the program, and what it fills with.
constexpr imaging::COLORREF kWhite = 0xFFFFFF;

inline Pixel32 Px(int blue, int green, int red, int fourth = 0) {
  return Pixel32{static_cast<std::uint8_t>(blue), static_cast<std::uint8_t>(green), static_cast<std::uint8_t>(red),
                 static_cast<std::uint8_t>(fourth)};
}
inline Pixel32 Grey(int v, int fourth = 0) { return Px(v, v, v, fourth); }
inline const Pixel32 kWhitePixel = Px(255, 255, 255, 255);

// A w x h bitmap whose pixel (x, y) is pixel(x, y).
inline draw::HBITMAP MakeBitmap(int w, int h, const std::function<Pixel32(int, int)>& pixel) {
  draw::HBITMAP b = draw::CreateBitmap(w, h);
  std::vector<Pixel32> rows(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) rows[static_cast<std::size_t>(y) * w + x] = pixel(x, y);
  draw::WriteBitmapRows(b, 0, h, rows.data());
  return b;
}

inline std::vector<Pixel32> RandomPixels(std::size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<Pixel32> p(count);
  for (Pixel32& q : p) {
    const std::uint32_t w = random();
    q = Px(w & 0xFF, (w >> 8) & 0xFF, (w >> 16) & 0xFF, w >> 24);
  }
  return p;
}

inline draw::HBITMAP RandomBitmap(int w, int h, unsigned seed) {
  const std::vector<Pixel32> p = RandomPixels(static_cast<std::size_t>(w) * h, seed);
  return MakeBitmap(w, h, [&](int x, int y) { return p[static_cast<std::size_t>(y) * w + x]; });
}

// A CPixelBitmap holding the given bitmap (running its filters through the
// arrays given, or its own).
struct Picture : imaging::CPixelBitmap {
  explicit Picture(draw::HBITMAP bitmap, imaging::COLORREF fill = kWhite,
                   std::shared_ptr<imaging::WorkingArrays> arrays = nullptr)
      : CPixelBitmap(fill, std::move(arrays)) {
    Attach(bitmap);
  }
  Picture(int w, int h, const std::function<Pixel32(int, int)>& pixel) : Picture(MakeBitmap(w, h, pixel)) {}
};

inline std::vector<Pixel32> PixelsOf(draw::HBITMAP b) {
  std::vector<Pixel32> p(b->PixelCount());
  draw::ReadBitmapRows(b, 0, b->Height(), p.data());
  return p;
}
inline std::vector<Pixel32> PixelsOf(const imaging::CPixelBitmap& b) { return PixelsOf(b.m_hObject); }

inline draw::Size SizeOf(const imaging::CPixelBitmap& b) {
  draw::Size s;
  draw::DescribeBitmap(b.m_hObject, s);
  return s;
}

// The turn, pixel by pixel as defined (angle already normalised by the
// caller through CRotateFilter::m_radians).
inline std::vector<Pixel32> ReferenceTurn(const std::vector<Pixel32>& src, int sw, int sh, int dw, int dh,
                                          double radians, bool weighted,
                                          draw::COLORREF face = draw::kDialogFaceColor) {
  std::vector<Pixel32> dst(static_cast<std::size_t>(dw) * dh);
  const int cxD = dw / 2 + dw % 2, cyD = dh / 2 + dh % 2, cxS = sw / 2 + sw % 2, cyS = sh / 2 + sh % 2;
  const double C = std::cos(radians), S = std::sin(radians);
  for (int j = 0; j < dh; ++j) {
    const int y = j - cyD;
    double U = y * S - cxD * C;
    double V = y * C + cxD * S;
    for (int i = 0; i < dw; ++i) {
      U = U + C;
      V = V - S;
      const int x = static_cast<int>(U), yy = static_cast<int>(V);
      Pixel32& out = dst[static_cast<std::size_t>(j) * dw + i];
      if (-cxS <= x && x < sw - 1 - cxS && -cyS <= yy && yy < sh - 1 - cyS) {
        if (weighted) {
          const double fx = cxS + U, fy = cyS + V;
          const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
          if (fx < 0 || fy < 0) {
            out = src[static_cast<std::size_t>(std::max(iy, 0)) * sw + std::max(ix, 0)];
          } else {
            const double ax = fx - ix, ay = fy - iy;
            const int x1 = std::min(ix + 1, sw - 1), y1 = std::min(iy + 1, sh - 1);
            const Pixel32 p00 = src[iy * sw + ix], p10 = src[iy * sw + x1], p01 = src[y1 * sw + ix];
            auto v = [&](int a, int b, int c) {
              return static_cast<int>(0.5 * (a * ((1 - ay) + (1 - ax)) + b * ay + c * ax));
            };
            out = Px(v(p00.blue, p01.blue, p10.blue), v(p00.green, p01.green, p10.green),
                     v(p00.red, p01.red, p10.red), 0);
          }
        } else {
          out = src[static_cast<std::size_t>(yy + cyS) * sw + (x + cxS)];
        }
      } else {
        out = Px(draw::BlueOf(face), draw::GreenOf(face), draw::RedOf(face), 0);
      }
    }
  }
  return dst;
}

// A resampling kernel run over rows [first, end) of a geometry's window.
using KernelRows = std::function<void(const imaging::TurnGeometry&, std::size_t first, std::size_t end)>;

// Runs `rows` over the whole sw x sh -> dw x dh resampling, then over
// windows of it (edges, a pixel, strips across the vector loops' row
// groups), each from only the source part it reads as `map` bounds it,
// held with a stride of its own; every window must show the whole run's
// pixels.
inline void ExpectWindowsMatchWhole(const std::vector<Pixel32>& src, int sw, int sh, int dw, int dh,
                                    const imaging::WarpMap& map, double cosine, double sine, const KernelRows& rows) {
  const Pixel32 face = Px(1, 2, 3, 4);
  std::vector<Pixel32> whole(static_cast<std::size_t>(dw) * dh);
  imaging::TurnGeometry all(src.data(), sw, sh, whole.data(), dw, dh, cosine, sine, face);
  rows(all, 0, static_cast<std::size_t>(dh));
  const draw::Rect windows[] = {{0, 0, dw, dh},           {dw / 3, dh / 4, dw / 3 + 5, dh / 4 + 9},
                                {0, 0, 1, dh},            {dw - 1, 0, dw, dh},
                                {dw / 2, dh / 2, dw / 2 + 1, dh / 2 + 1}, {dw / 2, 1, dw, dh - 1},
                                {1, dh - 3, dw - 2, dh}};
  for (draw::Rect window : windows) {
    window = draw::IntersectRect(window, draw::Rect{0, 0, dw, dh});
    if (window.IsEmpty()) continue;
    const draw::Rect part = imaging::SourceFootprint(map, draw::Size{sw, sh}, window);
    const std::size_t partStride = static_cast<std::size_t>(part.Width()) + 3;
    std::vector<Pixel32> held(partStride * static_cast<std::size_t>(std::max(part.Height(), 1)) + 1, face);
    for (int y = part.top; y < part.bottom; ++y) {
      for (int x = part.left; x < part.right; ++x) {
        held[static_cast<std::size_t>(y - part.top) * partStride + (x - part.left)] =
            src[static_cast<std::size_t>(y) * sw + x];
      }
    }
    const std::size_t outStride = static_cast<std::size_t>(window.Width()) + 2;
    std::vector<Pixel32> out(outStride * window.Height());
    imaging::TurnGeometry t(held.data(), sw, sh, out.data(), dw, dh, cosine, sine, face);
    t.SetSourcePart(part.left, part.top, partStride);
    t.SetDestWindow(window.left, window.right, window.top, outStride);
    rows(t, static_cast<std::size_t>(window.top), static_cast<std::size_t>(window.bottom));
    for (int y = window.top; y < window.bottom; ++y) {
      for (int x = window.left; x < window.right; ++x) {
        ASSERT_EQ(out[static_cast<std::size_t>(y - window.top) * outStride + (x - window.left)],
                  whole[static_cast<std::size_t>(y) * dw + x])
            << sw << " x " << sh << ", window " << window.left << "," << window.top << " " << window.Width() << " x "
            << window.Height() << ", pixel " << x << ", " << y;
      }
    }
  }
}

// The shrink, cell by cell as defined, over a destination already holding
// the pre-fill.
inline void ReferenceShrink(const std::vector<Pixel32>& src, int sw, int sh, std::vector<Pixel32>& dst, int dw,
                            int dh, double f) {
  const double step = 1 / f, start = -0.5 * step;
  double x = start;
  int px = -1;
  for (int i = 0; i < dw; ++i) {
    x = x + step;
    const int x0 = px + 1, x1 = std::min(sw - 1, static_cast<int>(x) + 1);
    px = x1;
    if (x0 > x1) continue;
    double y = start;
    int py = -1;
    for (int j = 0; j < dh; ++j) {
      y = y + step;
      const int y0 = py + 1, y1 = std::min(sh - 1, static_cast<int>(y) + 1);
      py = y1;
      if (y0 > y1) continue;
      long long b = 0, g = 0, r = 0;
      for (int yy = y0; yy <= y1; ++yy)
        for (int xx = x0; xx <= x1; ++xx) {
          const Pixel32 p = src[static_cast<std::size_t>(yy) * sw + xx];
          b += p.blue;
          g += p.green;
          r += p.red;
        }
      const long long n = static_cast<long long>(x1 - x0 + 1) * (y1 - y0 + 1);
      Pixel32& out = dst[static_cast<std::size_t>(j) * dw + i];
      out.blue = static_cast<std::uint8_t>(b / n);
      out.green = static_cast<std::uint8_t>(g / n);
      out.red = static_cast<std::uint8_t>(r / n);
    }
  }
}

}  // namespace fixtures
