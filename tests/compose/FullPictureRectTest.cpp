#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "compose/Composition.h"
#include "draw/Paint.h"
#include "support/ComposerFixture.h"

namespace {

// Every byte varies, the fourth included (0, 255 and others), so that a
// pixel taken from the wrong place or a byte kept that a pass drops shows.
std::uint32_t Scrambled(int x, int y, std::uint32_t seed) {
  std::uint32_t v = static_cast<std::uint32_t>(x) * 0x9E3779B1u ^ static_cast<std::uint32_t>(y) * 0x85EBCA77u ^ seed;
  v ^= v >> 15;
  v *= 0x2C1B3C6Du;
  v ^= v >> 13;
  return v;
}

constexpr int kW = 47;
constexpr int kH = 35;


// A rectangle of the whole saved picture, black outside it, as a crop cuts it.
draw::OwnedBitmap Cut(const draw::Bitmap& whole, const draw::Rect& r) {
  draw::OwnedBitmap crop(draw::CreateBitmap(r.Width(), r.Height(), draw::Fill::Zeroed));
  draw::BitBltCopy(*crop, 0, 0, r.Width(), r.Height(), whole, r.left, r.top);
  return crop;
}

// The alignment with the first picture also zoomed and put in perspective
// (and moved down by a fraction of a pixel, and its lens undone).
compose::Alignment Warped(compose::Alignment a, double zoom, double keystoneV, double keystoneH,
                          double offsetY = 0.0, double lens = 0.0) {
  a.lens = lens;
  a.zoom = zoom;
  a.keystoneV = keystoneV;
  a.keystoneH = keystoneH;
  a.offsetY = offsetY;
  return a;
}

TEST(FullPictureRectTest, EqualsTheSavedPictureCutToTheRectangle) {
  compose::Composition composition(0x3355AA);
  composition.SetPicture(compose::Composition::kFirst,
                         draw::OwnedBitmap(testsupport::MakePicture(kW, kH, [](int x, int y) { return Scrambled(x, y, 1); })));
  composition.SetPicture(compose::Composition::kSecond,
                         draw::OwnedBitmap(testsupport::MakePicture(41, 39, [](int x, int y) { return Scrambled(x, y, 7); })));
  const std::vector<compose::Alignment> alignments{
      {0, 0, 0.0, false, false},    {5, -3, 0.0, true, false},     {-7, 4, 2.5, false, false},
      {3, 9, -13.7, false, true},   {-4, -6, 90.0, true, true},    {0, 0, 359.5, false, false},
      {12, -2, 180.0, true, false}, {-50, 60, 31.25, false, true}, {2, 1, 0.001, false, false},
      // The mixed modes take the layers in full colour.
      {5, -3, 0.0, true, false, compose::AnaglyphMode::Dubois},
      {-7, 4, 2.5, false, true, compose::AnaglyphMode::HalfColour},
      {-4, -6, 90.0, true, false, compose::AnaglyphMode::Optimised},
      // Zoom and keystone: the warp's map rather than the turn's row walk.
      Warped({3, -2, 0.0, false, false}, 103.0, 0.0, 0.0),
      Warped({-7, 4, 2.5, true, true}, 98.5, 4.0, -3.0),
      Warped({0, 0, 0.0, false, false}, 100.0, 0.0, 5.0),
      Warped({5, 1, -13.7, true, false, compose::AnaglyphMode::Dubois}, 101.2, -2.5, 1.0),
      Warped({3, -2, 0.0, false, false}, 100.6, 0.0, 0.0, 0.45),
      Warped({-7, 4, 2.5, true, true}, 98.5, 4.0, -3.0, -0.3),
      Warped({0, 0, 0.0, false, false}, 100.0, 0.0, 0.0, 0.0, 4.0),
      Warped({-7, 4, 2.5, true, false}, 98.5, 4.0, -3.0, -0.3, -3.0),
  };
  for (const compose::Alignment& a : alignments) {
    composition.SetAlignment(a);
    const draw::OwnedBitmap whole = composition.RenderFull();
    ASSERT_NE(whole, nullptr);
    const int w = whole->Width();
    const int h = whole->Height();
    const std::vector<draw::Rect> rects{
        {5, 5, 20, 17},                // inside
        {-6, -4, 10, 8},               // over the top left corner
        {w - 5, h - 3, w + 7, h + 6},  // over the bottom right corner
        {-3, -3, w + 3, h + 3},        // the whole picture and a margin
        {w + 2, 0, w + 10, 5},         // outside
        {-9, h - 1, -1, h + 4},        // outside
        {w / 2, 0, w / 2 + 1, h},      // one column
    };
    for (const draw::Rect& r : rects) {
      SCOPED_TRACE(::testing::Message() << "angle " << a.angle << " zoom " << a.zoom << " keystone "
                                        << a.keystoneV << "/" << a.keystoneH << " offset " << a.offsetY
                                        << " lens " << a.lens
                                        << " shift " << a.shiftX << "," << a.shiftY
                                        << " swap " << a.swap << " grey " << a.gray << " mode "
                                        << static_cast<int>(a.mode) << " rect " << r.left << ","
                                        << r.top << "," << r.right << "," << r.bottom);
      const draw::OwnedBitmap part = composition.RenderFullRect(r);
      ASSERT_NE(part, nullptr);
      const draw::OwnedBitmap expected = Cut(*whole, r);
      ASSERT_EQ(part->Width(), r.Width());
      ASSERT_EQ(part->Height(), r.Height());
      for (int y = 0; y < r.Height(); ++y) {
        for (int x = 0; x < r.Width(); ++x) {
          ASSERT_EQ(testsupport::WordAt(*part, x, y), testsupport::WordAt(*expected, x, y)) << x << "," << y;
        }
      }
    }
  }
}

TEST(FullPictureRectTest, NothingWithoutAnAreaOrAPair) {
  compose::Composition composition;
  EXPECT_EQ(composition.RenderFullRect(draw::Rect{0, 0, 4, 4}), nullptr);
  composition.SetPicture(compose::Composition::kFirst, draw::OwnedBitmap(testsupport::MakePicture(8, 8, testsupport::PatternWord)));
  composition.SetPicture(compose::Composition::kSecond, draw::OwnedBitmap(testsupport::MakePicture(8, 8, testsupport::PatternWord)));
  EXPECT_EQ(composition.RenderFullRect(draw::Rect{3, 3, 3, 9}), nullptr);
  EXPECT_NE(composition.RenderFullRect(draw::Rect{3, 3, 4, 9}), nullptr);
}

}  // namespace
