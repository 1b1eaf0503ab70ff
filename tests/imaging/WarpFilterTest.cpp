#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ImagingFixtures.h"
#include "imaging/RotateFilter.h"
#include "imaging/Warp.h"
#include "imaging/WarpFilter.h"

namespace {

using fixtures::Picture;
using imaging::Pixel32;
using imaging::Warp;

// A vertical offset has no place in the turn: it is ignored there.
TEST(Warp, NeutralZoomAndKeystoneGiveTheTurnsPixels) {
  unsigned seed = 300;
  for (bool weighted : {false, true}) {
    for (double angle : {0.0, 0.5, -2.25, 90.0, 359.9}) {
      for (auto [w, h] : {std::pair{1, 1}, {5, 3}, {17, 9}, {300, 200}}) {
        for (double offsetY : {0.0, 0.45}) {
          Picture turned(fixtures::RandomBitmap(w, h, ++seed));
          Picture warped(fixtures::RandomBitmap(w, h, seed));
          ASSERT_TRUE(turned.Rotate(angle, weighted, 0x123456));
          ASSERT_TRUE(warped.ApplyWarp(Warp{angle, 100.0, 0.0, 0.0, offsetY}, weighted, 0x123456));
          EXPECT_EQ(fixtures::SizeOf(warped), fixtures::SizeOf(turned)) << angle;
          EXPECT_EQ(fixtures::PixelsOf(warped), fixtures::PixelsOf(turned))
              << angle << " " << w << "x" << h << " offset " << offsetY;
        }
      }
    }
  }
}

// Digests of warped pictures as they were before the lens term existed: a
// neutral lens must leave every warp's pixels exactly as they were.
TEST(Warp, NeutralLensKeepsEarlierPixels) {
  struct Pinned {
    Warp warp;
    std::uint64_t digest[2];  // nearest, weighted
  };
  const Pinned cases[] = {
      {{0, 101.2, 0, 0}, {1319749334892378307u, 683404290912879533u}},
      {{2.2, 100.8, -0.9, 1.1, -0.35}, {10491089785132522739u, 4638812989988774641u}},
      {{-0.7, 100, 0, -12}, {5046303950554421770u, 15442857204517055549u}},
  };
  for (const Pinned& c : cases) {
    for (bool weighted : {false, true}) {
      Picture p(fixtures::RandomBitmap(97, 61, 7));
      ASSERT_TRUE(p.ApplyWarp(c.warp, weighted));
      std::uint64_t digest = 1469598103934665603u;  // FNV-1a over the words
      for (const Pixel32 px : fixtures::PixelsOf(p)) {
        std::uint32_t word = 0;
        std::memcpy(&word, &px, sizeof word);
        digest = (digest ^ word) * 1099511628211u;
      }
      EXPECT_EQ(digest, c.digest[weighted ? 1 : 0]) << c.warp.angle << " weighted " << weighted;
    }
  }
}

struct SizeCase {
  Warp warp;
  int w, h, outW, outH;
};

TEST(Warp, GrowsToTheBoundingBoxOfTheWarpedCorners) {
  const SizeCase cases[] = {
      {{0, 110, 0, 0}, 100, 50, 112, 56},     // corners at (+-55, +-27.5)
      {{0, 90, 0, 0}, 100, 50, 92, 46},       // shrinks too
      {{0, 100, 10, 0}, 100, 100, 106, 106},  // top corners at (+-52.5, -52.5)
      {{0, 100, 0, 10}, 100, 100, 106, 106},  // right corners at (52.5, +-52.5)
      {{3, 100, 0, 0}, 640, 480, 666, 514},   // a pure turn: the turn's size
      {{0, 110, 0, 0, 0.5}, 100, 50, 112, 58},       // bottom corners at 28 below
      {{3, 100, 0, 0, 0.5}, 640, 480, 666, 514},     // a turn ignores the offset
      {{0, 101, 0, 0}, 0, 50, 0, 50},
  };
  for (const SizeCase& c : cases) {
    EXPECT_EQ(imaging::WarpedSize(c.warp, c.w, c.h), (std::pair{c.outW, c.outH})) << c.warp.zoom;
    EXPECT_EQ(imaging::CWarpFilter(c.warp, 0).GetOutputSize(c.w, c.h), (std::pair{c.outW, c.outH}));
  }
}

TEST(Warp, KeystoneWidensTheTopAndHeightensTheRightByTheirPercent) {
  const int w = 400, h = 300;
  imaging::Offset tl, tr, bl, br;
  auto corners = [&](const Warp& warp) {
    ASSERT_TRUE(imaging::WarpedOffset(warp, w, h, {-200, -150}, tl));
    ASSERT_TRUE(imaging::WarpedOffset(warp, w, h, {200, -150}, tr));
    ASSERT_TRUE(imaging::WarpedOffset(warp, w, h, {-200, 150}, bl));
    ASSERT_TRUE(imaging::WarpedOffset(warp, w, h, {200, 150}, br));
  };
  corners(Warp{0, 100, 2.5, 0});
  EXPECT_NEAR((tr.x - tl.x) / (br.x - bl.x), 1.025, 1e-12);
  corners(Warp{0, 100, 0, -1.5});
  EXPECT_NEAR((br.y - tr.y) / (bl.y - tl.y), 0.985, 1e-12);
  // Zoom scales about the centre; the turn is clockwise on screen.
  corners(Warp{90, 101, 0, 0});
  EXPECT_NEAR(tr.x, 150 * 1.01, 1e-9);
  EXPECT_NEAR(tr.y, 200 * 1.01, 1e-9);
  // The vertical offset comes last, after the turn: straight down.
  corners(Warp{90, 101, 0, 0, 0.4});
  EXPECT_NEAR(tr.x, 150 * 1.01, 1e-9);
  EXPECT_NEAR(tr.y, 200 * 1.01 + 0.4, 1e-9);
  // A pure turn ignores it.
  corners(Warp{90, 100, 0, 0, 0.4});
  EXPECT_NEAR(tr.y, 200, 1e-9);
  // A lens moves the corners along their diagonal: a positive one inward,
  // and the pass samples each warped point from where it came.
  for (const Warp& warp : {Warp{0, 100, 0, 0, 0, 2}, Warp{0, 100, 0, 0, 0, -3}, Warp{1.5, 101, 2, -1, 0.3, 1.5}}) {
    corners(warp);
    if (warp.angle == 0) {
      EXPECT_NEAR(br.x / br.y, 200.0 / 150.0, 1e-9);
      EXPECT_EQ(br.x < 200, warp.lens > 0) << warp.lens;
    }
    // The pass's inverse and the forward map agree: destination pixel
    // (i, j) lies at (i + 1 - centre, j - centre).
    const auto [dw, dh] = imaging::WarpedSize(warp, w, h);
    const imaging::WarpMap map(warp, w, h, dw, dh);
    for (auto [i, j] : {std::pair{0, 0}, {dw / 3, dh - 1}, {dw - 1, dh / 2}}) {
      imaging::Offset source, to;
      ASSERT_TRUE(map.SourceOffset(i, j, source.x, source.y));
      ASSERT_TRUE(imaging::WarpedOffset(warp, w, h, source, to));
      EXPECT_NEAR(to.x, i + 1 - imaging::TurnCentre(dw), 1e-6) << warp.lens;
      EXPECT_NEAR(to.y, j - imaging::TurnCentre(dh), 1e-6) << warp.lens;
    }
  }
}

// The warp as defined, one destination pixel at a time: the destination
// offset turned back, unzoomed and taken out of perspective step by step,
// then sampled as the turn samples.
std::vector<Pixel32> ReferenceWarp(const std::vector<Pixel32>& src, int sw, int sh, int dw, int dh, const Warp& warp,
                                   bool weighted) {
  std::vector<Pixel32> dst(static_cast<std::size_t>(dw) * dh);
  const int cxD = dw / 2 + dw % 2, cyD = dh / 2 + dh % 2, cxS = sw / 2 + sw % 2, cyS = sh / 2 + sh % 2;
  const double r = imaging::CRotateFilter(warp.angle, 0).m_radians, C = std::cos(r), S = std::sin(r);
  const double ratioV = 1 + warp.keystoneV / 100, ratioH = 1 + warp.keystoneH / 100;
  const double hy = (2.0 / sh) * (ratioV - 1) / (ratioV + 1), gx = -(2.0 / sw) * (ratioH - 1) / (ratioH + 1);
  for (int j = 0; j < dh; ++j) {
    for (int i = 0; i < dw; ++i) {
      const double X = i + 1 - cxD, Y = j - cyD - warp.offsetY;
      const double kx = (X * C + Y * S) / (warp.zoom / 100), ky = (-X * S + Y * C) / (warp.zoom / 100);
      const double d = 1 - gx * kx - hy * ky;
      // The lens's radial polynomial, about the source's centre and over its
      // half diagonal, up to where it folds back.
      const double a = warp.lens / 100 / ((double(sw) * sw + double(sh) * sh) / 4);
      const double U0 = kx / d, V0 = ky / d, rr = U0 * U0 + V0 * V0;
      const bool folded = a < 0 && -3 * a * rr > 1;
      const double U = U0 * (1 + a * rr), V = V0 * (1 + a * rr);
      const int x = static_cast<int>(U), y = static_cast<int>(V);
      Pixel32& out = dst[static_cast<std::size_t>(j) * dw + i];
      if (d > 0 && !folded && -cxS <= x && x < sw - 1 - cxS && -cyS <= y && y < sh - 1 - cyS) {
        out = weighted ? imaging::CRotateFilter::SampleWeighted(src.data(), sw, sh, cxS + U, cyS + V)
                       : src[static_cast<std::size_t>(y + cyS) * sw + (x + cxS)];
      } else {
        out = fixtures::Px(draw::BlueOf(draw::kDialogFaceColor), draw::GreenOf(draw::kDialogFaceColor),
                           draw::RedOf(draw::kDialogFaceColor), 0);
      }
    }
  }
  return dst;
}

TEST(Warp, MatchesItsDefinition) {
  const Warp warps[] = {{0, 101.2, 0, 0}, {0, 98.5, 0, 0}, {1.5, 100, 1.2, 0}, {-0.7, 100, 0, -2},
                        {2.2, 100.8, -0.9, 1.1}, {0, 100, 0.001, 0}, {0, 101.2, 0, 0, 0.4},
                        {2.2, 100.8, -0.9, 1.1, -0.35}, {0, 100, 0, 0, 0, 3}, {0, 100, 0, 0, 0, -2.5},
                        {1.1, 100.5, 0.8, -1.2, 0.3, -1.5}, {0, 100, 0, 0, 0, -40}};
  unsigned seed = 40;
  for (bool weighted : {false, true}) {
    for (const Warp& warp : warps) {
      for (auto [w, h] : {std::pair{2, 2}, {17, 9}, {640, 360}}) {
        Picture p(fixtures::RandomBitmap(w, h, ++seed));
        const std::vector<Pixel32> src = fixtures::PixelsOf(p);
        const auto [dw, dh] = imaging::WarpedSize(warp, w, h);
        ASSERT_TRUE(p.ApplyWarp(warp, weighted));
        ASSERT_EQ(fixtures::SizeOf(p), (draw::Size{dw, dh}));
        const std::vector<Pixel32> expected = ReferenceWarp(src, w, h, dw, dh, warp, weighted);
        const std::vector<Pixel32> actual = fixtures::PixelsOf(p);
        // The two forms of one map may round a position differently right
        // at a pixel's edge; anywhere else they agree exactly.
        std::size_t differing = 0;
        for (std::size_t i = 0; i < expected.size(); ++i) differing += actual[i] == expected[i] ? 0 : 1;
        EXPECT_LE(differing, expected.size() / 2000) << warp.zoom << "% " << warp.angle << " deg " << w << "x" << h;
      }
    }
  }
}

TEST(Warp, WindowsMatchTheWholeWarp) {
  const Warp warps[] = {{0, 101.2, 0, 0}, {2.2, 100.8, -0.9, 1.1, -0.35}, {1.1, 100.5, 0.8, -1.2, 0.3, -1.5},
                        {0, 100, 0, 0, 0, -40}, {0, 100, 30, 0}};
  unsigned seed = 70;
  for (bool weighted : {false, true}) {
    for (const Warp& warp : warps) {
      for (auto [w, h] : {std::pair{2, 2}, {17, 9}, {96, 64}}) {
        Picture p(fixtures::RandomBitmap(w, h, ++seed));
        const auto [dw, dh] = imaging::WarpedSize(warp, w, h);
        const imaging::WarpMap map(warp, w, h, dw, dh);
        fixtures::ExpectWindowsMatchWhole(fixtures::PixelsOf(p), w, h, dw, dh, map, 1.0, 0.0,
                                          [&map, weighted](const imaging::TurnGeometry& t, std::size_t first,
                                                           std::size_t end) {
                                            imaging::WarpRows(map, t, weighted, first, end);
                                          });
      }
    }
  }
}

TEST(Warp, BadBuffersFail) {
  imaging::CWarpFilter warp(Warp{0, 105, 0, 0}, 1);
  Pixel32 dest[4] = {};
  const Pixel32 src[4] = {fixtures::Grey(1), fixtures::Grey(2), fixtures::Grey(3), fixtures::Grey(4)};
  EXPECT_FALSE(warp.Process(nullptr, 2, 2, dest, 2, 2));
  EXPECT_FALSE(warp.Process(src, 2, 2, nullptr, 2, 2));
  EXPECT_TRUE(warp.Process(src, 2, 2, dest, 0, 0));
}

}  // namespace
