#include "compose/SharedArea.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <utility>

#include "compose/Composition.h"
#include "support/ComposerFixture.h"

namespace {

using compose::Composition;
using testsupport::MakePicture;
using testsupport::PatternWord;
using testsupport::WordAt;

std::uint32_t OtherWord(int x, int y) { return PatternWord(x + 31, 2 * y + 17); }

void PutPair(Composition& c, draw::HBITMAP first, draw::HBITMAP second, const compose::Alignment& a) {
  c.SetPicture(Composition::kFirst, draw::OwnedBitmap(first));
  c.SetPicture(Composition::kSecond, draw::OwnedBitmap(second));
  c.SetAlignment(a);
}

// Shifted by (5, -3): the first layer's pixel (x, y) lies over the second's
// (x + 5, y - 3), so both eyes see the first picture's columns 0..34 and
// rows 3..29. The views are the two pictures cut there, the left eye's the
// first unless swapped; the kept anaglyph is the whole one cut there.
TEST(SharedArea, ShiftedPairIsCutToTheOverlap) {
  for (bool swap : {false, true}) {
    SCOPED_TRACE(swap);
    compose::Alignment a;
    a.shiftX = 5;
    a.shiftY = -3;
    a.swap = swap;
    Composition c;
    PutPair(c, MakePicture(40, 30, PatternWord), MakePicture(40, 30, OtherWord), a);
    EXPECT_EQ(c.SharedRect(), (draw::Rect{0, 3, 35, 30}));

    const Composition::StereoViewPair views = c.RenderViews();
    ASSERT_TRUE(views.ok());
    const draw::Bitmap& first = swap ? *views.right : *views.left;
    const draw::Bitmap& second = swap ? *views.left : *views.right;
    ASSERT_EQ(first.Width(), 35);
    ASSERT_EQ(first.Height(), 27);
    ASSERT_EQ(second.Width(), 35);
    ASSERT_EQ(second.Height(), 27);
    for (int y = 0; y < 27; ++y) {
      for (int x = 0; x < 35; ++x) {
        ASSERT_EQ(WordAt(first, x, y), PatternWord(x, y + 3)) << x << "," << y;
        ASSERT_EQ(WordAt(second, x, y), OtherWord(x + 5, y)) << x << "," << y;
      }
    }

    const draw::OwnedBitmap whole = c.RenderFull();
    c.SetCropCommon(true);
    const draw::OwnedBitmap kept = c.RenderFull();
    ASSERT_TRUE(whole && kept);
    ASSERT_EQ(kept->Width(), 35);
    ASSERT_EQ(kept->Height(), 27);
    for (int y = 0; y < 27; ++y) {
      for (int x = 0; x < 35; ++x) ASSERT_EQ(WordAt(*kept, x, y), WordAt(*whole, x, y + 3));
    }
    // A marked rectangle keeps only its part both eyes see: corners marked
    // at (36, 20) and (44, 29) on the pane (the second picture at its
    // origin) are columns 31..38, rows 23..31 of the whole picture, of
    // which columns 31..34 and rows 23..29 are kept.
    const draw::OwnedBitmap region = c.RenderRegion(compose::MarkedCorners{36, 20, 44, 29}, 1.0);
    ASSERT_TRUE(region);
    EXPECT_EQ(region->Width(), 4);
    EXPECT_EQ(region->Height(), 7);
    EXPECT_EQ(WordAt(*region, 0, 0), WordAt(*whole, 31, 23));
    // Beside the overlap nothing is left to keep.
    EXPECT_FALSE(c.RenderRegion(compose::MarkedCorners{41, 0, 45, 9}, 1.0));
  }
}

// Turned by 10 degrees, the first layer's corners hold the face colour:
// they are no part of what both eyes see. A uniform first picture must give
// a uniform view (no face colour blended in at its edges), and the cut must
// still be close to the largest rectangle inside the turned picture
// (55 x 30 for 60 x 40 at 10 degrees), less the edge margin and the
// second picture's offset.
TEST(SharedArea, TurnedPairLeavesOutTheTurnsCorners) {
  constexpr std::uint32_t kGrey = 0x808080;
  constexpr draw::COLORREF kFace = 0x0000FF;
  for (double angle : {10.0, -10.0, 90.0}) {
    SCOPED_TRACE(angle);
    compose::Alignment a;
    a.shiftX = 4;
    a.shiftY = 2;
    a.angle = angle;
    Composition c(kFace);
    PutPair(c, MakePicture(60, 40, [](int, int) { return kGrey; }), MakePicture(60, 40, OtherWord), a);
    const Composition::StereoViewPair views = c.RenderViews();
    ASSERT_TRUE(views.ok());
    ASSERT_EQ(views.left->Width(), views.right->Width());
    ASSERT_EQ(views.left->Height(), views.right->Height());
    if (angle != 90.0) {
      EXPECT_GE(views.left->Width(), 48);
      EXPECT_GE(views.left->Height(), 24);
    } else {
      EXPECT_GE(views.left->Width(), 34);  // 40 x 60 standing: the first is 40 wide
    }
    for (int y = 0; y < views.left->Height(); ++y) {
      for (int x = 0; x < views.left->Width(); ++x) ASSERT_EQ(WordAt(*views.left, x, y), kGrey) << x << "," << y;
    }
    // The anaglyph kept to the same rectangle has no face colour either:
    // its red is the first picture's grey everywhere.
    c.SetCropCommon(true);
    const draw::OwnedBitmap kept = c.RenderFull();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->Width(), views.left->Width());
    for (int y = 0; y < kept->Height(); ++y) {
      for (int x = 0; x < kept->Width(); ++x) ASSERT_EQ(WordAt(*kept, x, y) & 0xFF0000u, 0x800000u);
    }
  }
}

// Zoom, keystone and a fraction of a pixel warp the first picture's edges
// too: what both eyes see leaves out every pixel the warp blends with the
// face colour, and stays close to the whole picture.
TEST(SharedArea, WarpedPairLeavesOutEveryFilledPixel) {
  constexpr std::uint32_t kGrey = 0x808080;
  constexpr draw::COLORREF kFace = 0x0000FF;
  const struct {
    double angle, zoom, keystoneV, keystoneH, offsetY;
  } kWarps[] = {
      {0, 100, -5, 0, 0}, {0, 97, 0, 0, 0},       {0, 103, 0, 4, 0},
      {3, 101, 0, 0, 0.4}, {-2, 100, 3, 0, -0.3}, {0, 100.2, 0, 0, 0.5},
  };
  for (const auto& w : kWarps) {
    SCOPED_TRACE(testing::Message() << w.angle << " " << w.zoom << " " << w.keystoneV << " " << w.keystoneH << " "
                                    << w.offsetY);
    compose::Alignment a;
    a.shiftX = 3;
    a.shiftY = -2;
    a.angle = w.angle;
    a.zoom = w.zoom;
    a.keystoneV = w.keystoneV;
    a.keystoneH = w.keystoneH;
    a.offsetY = w.offsetY;
    Composition c(kFace);
    PutPair(c, MakePicture(60, 40, [](int, int) { return kGrey; }), MakePicture(60, 40, OtherWord), a);
    const Composition::StereoViewPair views = c.RenderViews();
    ASSERT_TRUE(views.ok());
    EXPECT_GE(views.left->Width(), 48);
    EXPECT_GE(views.left->Height(), 30);
    for (int y = 0; y < views.left->Height(); ++y) {
      for (int x = 0; x < views.left->Width(); ++x) ASSERT_EQ(WordAt(*views.left, x, y), kGrey) << x << "," << y;
    }
    c.SetCropCommon(true);
    const draw::OwnedBitmap kept = c.RenderFull();
    ASSERT_TRUE(kept);
    for (int y = 0; y < kept->Height(); ++y) {
      for (int x = 0; x < kept->Width(); ++x) ASSERT_EQ(WordAt(*kept, x, y) & 0xFF0000u, 0x800000u) << x << "," << y;
    }
  }
}

// Pictures that do not overlap at all leave nothing to export or keep, the
// farthest shifts an int holds included (no sum passes its range).
TEST(SharedArea, NoOverlapGivesNothing) {
  for (const auto& [x, y] : {std::pair{50, 0}, std::pair{INT_MIN, 0}, std::pair{INT_MAX, INT_MIN}}) {
    SCOPED_TRACE(testing::Message() << x << "," << y);
    compose::Alignment a;
    a.shiftX = x;
    a.shiftY = y;
    Composition c;
    PutPair(c, MakePicture(40, 30, PatternWord), MakePicture(40, 30, OtherWord), a);
    EXPECT_TRUE(c.SharedRect().IsEmpty());
    EXPECT_FALSE(c.RenderViews().ok());
    c.SetCropCommon(true);
    EXPECT_FALSE(c.RenderFull());
  }
}

}  // namespace
