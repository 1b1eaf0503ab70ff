/*
 * Exercises the drawing layer's bitmap handles: CreateBitmap's size limits, describing and
 * deleting handles, clones that share pixels until one is written, creation and deletion on two
 * threads at once, clipped COPY and OR blits, lines that leave out their end point, the byte order
 * of a pixel word, and MulDiv's rounding. Numbered gives every pixel its own value, so a pixel
 * that lands in the wrong place shows, and At reads one back through its row.
 */
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "draw/Bitmap.h"
#include "draw/MulDiv.h"
#include "draw/Paint.h"

namespace {

// A bitmap whose pixel (x, y) holds the word 100*y + x + 1: every pixel is
// told apart from the others and from 0.
draw::HBITMAP Numbered(int w, int h) {
  draw::HBITMAP b = draw::CreateBitmap(w, h);
  std::uint32_t* p = b->MutablePixels();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p[y * w + x] = static_cast<std::uint32_t>(100 * y + x + 1);
  return b;
}

std::uint32_t At(const draw::Bitmap& b, int x, int y) { return b.Row(y)[x]; }

TEST(DrawBitmap, RefusesEmptyAndOversizedPictures) {
  EXPECT_EQ(draw::CreateBitmap(0, 5), nullptr);
  EXPECT_EQ(draw::CreateBitmap(5, -1), nullptr);
  EXPECT_EQ(draw::CreateBitmap(65536, 65536), nullptr);
  draw::Size s{7, 7};
  EXPECT_FALSE(draw::DescribeBitmap(nullptr, s));
  // A refused description leaves the caller's size as it was.
  EXPECT_EQ(s, (draw::Size{7, 7}));
}

TEST(DrawBitmap, DeletedHandleIsNoLongerDescribed) {
  draw::HBITMAP b = draw::CreateBitmap(3, 2);
  draw::Size s;
  ASSERT_TRUE(draw::DescribeBitmap(b, s));
  EXPECT_EQ(s, (draw::Size{3, 2}));
  EXPECT_TRUE(draw::DeleteBitmap(b));
  EXPECT_FALSE(draw::IsBitmap(b));
  EXPECT_FALSE(draw::DeleteBitmap(b));
}

TEST(DrawBitmap, CloneSharesUntilWritten) {
  draw::HBITMAP a = Numbered(4, 3);
  draw::HBITMAP b = draw::CloneBitmap(a);
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(a->SharesPixelsWith(*b));
  draw::SetPixel(*b, 0, 0, 0);
  EXPECT_FALSE(a->SharesPixelsWith(*b));
  EXPECT_EQ(At(*a, 0, 0), 1u);
  EXPECT_EQ(At(*b, 0, 0), 0u);
  // The untouched far corner still holds Numbered's 100*2 + 3 + 1, so the clone kept the rest of
  // the pixels.
  EXPECT_EQ(At(*b, 3, 2), 204u);
  draw::DeleteBitmap(a);
  draw::DeleteBitmap(b);
}

// The two views of a stereo file are decoded on two threads: pictures made
// and dropped on both at once, small ones from the heap and large ones
// through the pool, must keep the handle set and the pool whole.
TEST(DrawBitmap, PicturesAreMadeAndDroppedOnTwoThreadsAtOnce) {
  const std::size_t liveBefore = draw::LiveBitmapCount();
  std::vector<std::uint64_t> versions[2];
  auto churn = [&versions](int side) {
    for (int i = 0; i < 300000; ++i) {
      // Every 64th picture is 1024 by 1024 and the rest are 16 by 16, so both sizes are made and
      // dropped on each thread.
      draw::HBITMAP b = draw::CreateBitmap(i % 64 == 0 ? 1024 : 16, i % 64 == 0 ? 1024 : 16, draw::Fill::Undefined);
      ASSERT_NE(b, nullptr);
      ASSERT_NE(b->MutablePixels(), nullptr);
      // Each thread appends only to its own vector, so the two never share one while they run.
      versions[side].push_back(b->Version());
      ASSERT_TRUE(draw::DeleteBitmap(b));
    }
  };
  std::thread other(churn, 1);
  churn(0);
  other.join();
  EXPECT_EQ(draw::LiveBitmapCount(), liveBefore);
  std::set<std::uint64_t> distinct(versions[0].begin(), versions[0].end());
  distinct.insert(versions[1].begin(), versions[1].end());
  // With 300000 pictures a side, 600000 distinct versions are expected; any version handed out
  // twice shrinks the set.
  EXPECT_EQ(distinct.size(), versions[0].size() + versions[1].size()) << "a version number given twice";
}

TEST(DrawBlit, WritesOnlyWhereSourceAndDestinationBothExist) {
  draw::HBITMAP src = Numbered(3, 2);
  draw::HBITMAP dst = draw::CreateBitmap(4, 4);
  // Destination origin (2, 1), source origin (-1, 0), extent larger than both.
  ASSERT_TRUE(draw::BitBltCopy(*dst, 2, 1, 10, 10, *src, -1, 0));
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      // Destination origin 2 matches source origin -1, so destination (x, y) shows source (x - 3,
      // y - 1). Only (3, 1) and (3, 2) are written, with 1 and 101, and every other pixel keeps
      // CreateBitmap's 0.
      const int sx = x - 2 - 1, sy = y - 1;
      const bool inside = x >= 3 && sx >= 0 && sx < 3 && sy >= 0 && sy < 2;
      EXPECT_EQ(At(*dst, x, y), inside ? static_cast<std::uint32_t>(100 * sy + sx + 1) : 0u)
          << x << "," << y;
    }
  }
  draw::DeleteBitmap(src);
  draw::DeleteBitmap(dst);
}

TEST(DrawBlit, OrCombinesBitByBit) {
  draw::HBITMAP a = draw::CreateBitmap(2, 1);
  draw::HBITMAP b = draw::CreateBitmap(2, 1);
  a->MutablePixels()[0] = 0x00FF0000;  // red
  b->MutablePixels()[0] = 0x0000FFFF;  // green and blue
  b->MutablePixels()[1] = 0x00000001;
  ASSERT_TRUE(draw::BitBltOr(*a, 0, 0, 2, 1, *b, 0, 0));
  // 0x00FF0000 OR 0x0000FFFF gives 0x00FFFFFF; the second pixel of a was 0, so it takes b's 1
  // unchanged.
  EXPECT_EQ(At(*a, 0, 0), 0x00FFFFFFu);
  EXPECT_EQ(At(*a, 1, 0), 0x00000001u);
  draw::DeleteBitmap(a);
  draw::DeleteBitmap(b);
}

TEST(DrawLine, LeavesOutTheEndPoint) {
  draw::HBITMAP b = draw::CreateBitmap(5, 5);
  // A white background makes the pixels the line reaches read 0 and all others 0xFFFFFF.
  draw::FillSolidRect(*b, draw::Rect{0, 0, 5, 5}, 0xFFFFFF);
  draw::Surface s(*b);
  s.MoveTo(1, 1);
  s.LineTo(1, 4);
  // From (1, 1) to (1, 4) the line covers rows 1 to 3; row 4, the end point, stays white.
  EXPECT_EQ(draw::GetPixel(*b, 1, 1), 0u);
  EXPECT_EQ(draw::GetPixel(*b, 1, 3), 0u);
  EXPECT_EQ(draw::GetPixel(*b, 1, 4), 0xFFFFFFu);
  s.LineTo(-3, 4);  // leaves the bitmap: clipped, no crash
  EXPECT_EQ(draw::GetPixel(*b, 0, 4), 0u);
  EXPECT_EQ(draw::GetPixel(*b, -1, 4), draw::kNoColor);
  draw::DeleteBitmap(b);
}

TEST(DrawPixel, ColourAndPixelWordRoundTrip) {
  draw::HBITMAP b = draw::CreateBitmap(1, 1);
  // In memory the word's bytes come out blue, green, red, then 0.
  ASSERT_TRUE(draw::SetPixel(*b, 0, 0, 0x00336699));  // blue 0x33, green 0x66, red 0x99
  const auto* bytes = reinterpret_cast<const unsigned char*>(b->Pixels());
  EXPECT_EQ(bytes[0], 0x33);
  EXPECT_EQ(bytes[1], 0x66);
  EXPECT_EQ(bytes[2], 0x99);
  EXPECT_EQ(bytes[3], 0x00);
  EXPECT_EQ(draw::GetPixel(*b, 0, 0), 0x00336699u);
  EXPECT_FALSE(draw::SetPixel(*b, 1, 0, 0));
  draw::DeleteBitmap(b);
}

TEST(DrawMulDiv, RoundsToNearest) {
  struct Case { int a, b, c, expected; };
  // Each case rounds a*b/c to the nearest integer: 1/2 gives 1 and -1/2 gives -1, so halves go
  // away from zero; 5/3 gives 2; 7*96/2540 = 672/2540 gives 0. A zero divisor and 0x7FFFFFFF*2,
  // which does not fit an int, both give -1.
  const Case cases[] = {
      {2540, 96, 2540, 96}, {1, 1, 2, 1}, {-1, 1, 2, -1}, {5, 1, 3, 2}, {7, 96, 2540, 0},
      {100, 0, 3, 0}, {1, 1, 0, -1}, {0x7FFFFFFF, 2, 1, -1},
  };
  for (const Case& k : cases) EXPECT_EQ(draw::MulDiv(k.a, k.b, k.c), k.expected) << k.a << "*" << k.b << "/" << k.c;
}

}  // namespace
