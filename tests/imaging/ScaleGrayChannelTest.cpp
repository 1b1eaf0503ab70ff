/*
 * Tests the grey, channel and scale filters, alone and fused, against arithmetic written out in
 * each test. Grey weighs the three colour bytes three, six and one over ten, truncates the result
 * and zeroes the fourth byte. Channel clears either the red byte or the other two and keeps the
 * fourth. Shrink averages each destination pixel's cell of source pixels and leaves any pixel no
 * cell reaches in the picture's fill. The grey-then-channel and grey-then-scale filters must equal
 * the two separate runs pixel for pixel, on every vector loop the processor offers.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "ImagingFixtures.h"
#include "imaging/ChannelFilter.h"
#include "imaging/GrayFilter.h"
#include "imaging/GrayThenChannelFilter.h"
#include "imaging/GrayThenScaleFilter.h"
#include "imaging/GreyLevel.h"
#include "imaging/PixelBitmap.h"
#include "imaging/ScaleFilter.h"
#include "imaging/VectorPaths.h"

namespace {

using fixtures::Grey;
using fixtures::Px;
using imaging::CPixelBitmap;
using imaging::CScaleFilter;
using imaging::Pixel32;

using fixtures::kWhitePixel;
using fixtures::Picture;

TEST(Gray, WeighsRedGreenBlueThreeSixOneOverTen) {
  struct Case {
    Pixel32 in;
    int grey;
  };
  // Px takes blue, green and red in that order, so Px(0, 0, 255, 9) is pure red: 3 * 255 / 10 =
  // 76.5 truncates to 76, and pure blue gives 25.5, so 25.
  const Case cases[] = {
      {Px(255, 255, 255, 255), 255}, {Px(0, 0, 255, 9), 76},  // 76.5 truncated
      {Px(0, 255, 0), 153},          {Px(255, 0, 0), 25},
      {Px(10, 20, 30, 40), 22},      {Px(0, 0, 0, 200), 0},
  };
  for (const Case& c : cases) {
    Picture p(3, 2, [&](int, int) { return c.in; });
    ASSERT_TRUE(p.Gray());
    EXPECT_EQ(fixtures::PixelsOf(p), std::vector<Pixel32>(6, Grey(c.grey, 0)));
  }
}

TEST(Gray, EveryColourGivesTheIntegerQuotient) {
  // All 2^24 colours, each pixel's red, green and blue from its index.
  const int side = 4096;
  std::vector<Pixel32> src(static_cast<std::size_t>(side) * side);
  // A 4096 x 4096 picture has 2^24 pixels, so the index's three low bytes give every colour
  // exactly once; the fourth byte 77 must not reach the output, which always has 0 there.
  for (std::size_t i = 0; i < src.size(); ++i) src[i] = Px(i & 0xFF, (i >> 8) & 0xFF, (i >> 16) & 0xFF, 77);
  std::vector<Pixel32> dest(src.size());
  imaging::CGrayFilter grey;
  ASSERT_TRUE(grey.Process(src.data(), side, side, dest.data(), side, side));
  for (std::size_t i = 0; i < src.size(); ++i) {
    const int g = (3 * src[i].red + 6 * src[i].green + src[i].blue) / 10;
    ASSERT_EQ(dest[i], Grey(g, 0)) << i;
  }
}

TEST(Channel, KeepsRedOrCyanAndTheFourthByte) {
  Picture red(2, 2, [](int, int) { return Px(10, 20, 30, 40); });
  ASSERT_TRUE(red.Channel(false));
  EXPECT_EQ(fixtures::PixelsOf(red), std::vector<Pixel32>(4, Px(0, 0, 30, 40)));
  Picture cyan(2, 2, [](int, int) { return Px(10, 20, 30, 40); });
  ASSERT_TRUE(cyan.Channel(true));
  EXPECT_EQ(fixtures::PixelsOf(cyan), std::vector<Pixel32>(4, Px(10, 20, 0, 40)));
}

TEST(GrayThenChannel, GivesWhatTheGreyRunAndThenTheChannelRunGive) {
  for (int cyan : {0, 1}) {
    // Each pass uses its own seed, and the clone lets both runs start from identical pixels.
    const draw::HBITMAP bitmap = fixtures::RandomBitmap(1500, 1001, 40 + cyan);
    Picture twoRuns(draw::CloneBitmap(bitmap));
    Picture oneRun(bitmap);
    ASSERT_TRUE(twoRuns.Gray());
    ASSERT_TRUE(twoRuns.Channel(cyan != 0));
    imaging::CGrayThenChannelFilter greyChannel(cyan);
    ASSERT_TRUE(oneRun.ApplyFilter(&greyChannel));
    ASSERT_EQ(fixtures::SizeOf(oneRun), fixtures::SizeOf(twoRuns));
    ASSERT_TRUE(fixtures::PixelsOf(oneRun) == fixtures::PixelsOf(twoRuns)) << "cyan " << cyan;
  }
}

TEST(Channel, LargePicturesKeepEveryPixelsChannels) {
  const std::vector<Pixel32> src = fixtures::RandomPixels(1500 * 1000, 21);
  for (int cyan : {0, 1}) {
    std::vector<Pixel32> dest(src.size());
    imaging::CChannelFilter channel(cyan);
    ASSERT_TRUE(channel.Process(src.data(), 1500, 1000, dest.data(), 1500, 1000));
    for (std::size_t i = 0; i < src.size(); ++i) {
      const Pixel32 s = src[i];
      // The red choice keeps only red and the fourth byte; the cyan choice keeps blue and green
      // and zeroes red.
      ASSERT_EQ(dest[i], cyan ? Px(s.blue, s.green, 0, s.fourth) : Px(0, 0, s.red, s.fourth)) << i;
    }
  }
}

TEST(ScaleSize, IsEachSideTimesTheFactorTruncated) {
  struct Case {
    double f;
    int w, h, outW, outH;
  };
  // Sizes truncate toward zero: 10 * 0.3 = 3, 1 * 0.5 = 0, 3 * 2.5 = 7.5 gives 7, and a negative
  // factor gives negative sides, which GetOutputSize does not reject.
  const Case cases[] = {{0.5, 640, 480, 320, 240}, {0.3, 10, 10, 3, 3}, {0.5, 1, 1, 0, 0},
                        {1.0, 7, 5, 7, 5},         {2.5, 3, 2, 7, 5},   {-1, 4, 2, -4, -2}};
  for (const Case& c : cases) {
    EXPECT_EQ(CScaleFilter(c.f).GetOutputSize(c.w, c.h), (std::pair{c.outW, c.outH})) << c.f;
  }
}

TEST(Shrink, FourByFourByHalfAveragesCellsOfThreeAndOne) {
  // Values 0..15 in reading order: cells 3x3, 1x3, 3x1 and 1x1.
  Picture p(4, 4, [](int x, int y) { return Grey(4 * y + x, 9); });
  ASSERT_TRUE(p.Scale(0.5));
  // In the 2 x 2 output, the top-left cell covers x and y 0..2 with mean 4 * 1 + 1 = 5; the right
  // column's cells have mean x 3, giving 7 and 15; the bottom row's have y 3, giving 13.
  EXPECT_EQ(fixtures::PixelsOf(p), (std::vector<Pixel32>{Grey(5, 255), Grey(7, 255), Grey(13, 255), Grey(15, 255)}));
}

// The source columns each destination column averages, found by shrinking
// a one-row picture that is 255 in a single column and 0 elsewhere: the
// destination pixel is non-zero exactly when that column lies in its cell.
std::vector<std::pair<int, int>> ColumnCells(int width, double factor) {
  const int dw = CScaleFilter(factor).GetOutputSize(width, 1).first;
  std::vector<std::pair<int, int>> cells(dw, {-1, -1});
  std::vector<Pixel32> src(width), dest(dw);
  for (int x = 0; x < width; ++x) {
    // Source and destination are reset on every pass, so only column x is lit and any stale
    // destination value would otherwise mark the wrong cell.
    std::fill(src.begin(), src.end(), Grey(0));
    src[x] = Grey(255);
    std::fill(dest.begin(), dest.end(), Grey(0));
    CScaleFilter(factor).Shrink(src.data(), width, 1, dest.data(), dw, 1);
    for (int i = 0; i < dw; ++i) {
      if (dest[i].blue == 0) continue;
      // Columns are visited in increasing order, so the first lit column is the cell's start and
      // the last one overwrites its end.
      if (cells[i].first < 0) cells[i].first = x;
      cells[i].second = x;
    }
  }
  return cells;
}

TEST(Shrink, CellsTileTheSourceFromItsFirstColumn) {
  using Cells = std::vector<std::pair<int, int>>;
  // At 0.5 the first cell is three columns wide and the last holds only column 9; at 0.3 three
  // cells of 3, 4 and 3 columns cover all ten.
  EXPECT_EQ(ColumnCells(10, 0.5), (Cells{{0, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 9}}));
  EXPECT_EQ(ColumnCells(10, 0.3), (Cells{{0, 2}, {3, 6}, {7, 9}}));
}

TEST(Shrink, CellsReachingTheLastColumnEarlyLeaveTheRestToTheFill) {
  // 5 x 5 by 0.8: 4 x 4 whose last column and row keep the white fill.
  Picture p(5, 5, [](int x, int y) { return Grey(10 * y + x, 3); });
  ASSERT_TRUE(p.Scale(0.8));
  ASSERT_EQ(fixtures::SizeOf(p), (draw::Size{4, 4}));
  const std::vector<Pixel32> out = fixtures::PixelsOf(p);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      const bool unwritten = x == 3 || y == 3;
      EXPECT_EQ(out[y * 4 + x] == kWhitePixel, unwritten) << x << ", " << y;
      EXPECT_EQ(out[y * 4 + x].fourth, 255);  // shrunk pixels keep the fill's fourth byte
    }
  }
  // Cells 0-1, 2 and 3-4 across and down (the fourth would start at 5):
  // pixel (1, 2) averages source (2, 3) and (2, 4).
  EXPECT_EQ(out[2 * 4 + 1], Grey((32 + 42) / 2, 255));
  // The top-left cell is source columns and rows 0-1: (0 + 1 + 10 + 11) / 4 = 5.5, truncated to 5.
  EXPECT_EQ(out[0], Grey(5, 255));  // (0 + 1 + 10 + 11) / 4
}

TEST(Shrink, LastColumnUnwrittenAtWidthsFromTheFactor) {
  struct Case {
    int width;
    double factor;
    int unwritten;
  };
  // 100 by 0.8 gives 80 columns and 640 by 0.75 gives 480; in both the cells use up the source
  // before the last destination column, which keeps the white fill while the one before it is
  // written.
  for (const Case c : {Case{100, 0.8, 79}, Case{640, 0.75, 479}}) {
    Picture p(c.width, 2, [](int x, int) { return Grey(x % 200); });
    ASSERT_TRUE(p.Scale(c.factor));
    const std::vector<Pixel32> out = fixtures::PixelsOf(p);
    const int dw = fixtures::SizeOf(p).width;
    ASSERT_EQ(dw, c.unwritten + 1);
    EXPECT_EQ(out[c.unwritten], kWhitePixel) << c.width;
    EXPECT_NE(out[c.unwritten - 1], kWhitePixel) << c.width;
  }
}

TEST(Shrink, MatchesTheDefinitionPixelForPixel) {
  // Sizes and factors that give narrow and wide column sums (cells up to 257
  // rows tall, and 1000 x 700 by 0.0015: 335 x 335 pixels, which also
  // divides instead of multiplying by a reciprocal), work done in one piece
  // and split over cores, and last columns or rows left unwritten.
  struct Case {
    int w, h;
    double f;
  };
  unsigned seed = 300;
  for (const Case c : {Case{37, 23, 0.5}, Case{37, 23, 0.77}, Case{64, 64, 0.1}, Case{300, 200, 0.009}, Case{300, 200, 0.005}, Case{1000, 700, 0.0015},
                       Case{1600, 1200, 0.25}, Case{1500, 1100, 0.8}, Case{501, 333, 0.3333}}) {
    Picture p(fixtures::RandomBitmap(c.w, c.h, ++seed));
    const std::vector<Pixel32> src = fixtures::PixelsOf(p);
    const auto [dw, dh] = CScaleFilter(c.f).GetOutputSize(c.w, c.h);
    // The expected picture starts in the white fill, as Scale's output does, so pixels left
    // unwritten by the reference shrink are compared too.
    std::vector<Pixel32> expected(static_cast<std::size_t>(dw) * dh, kWhitePixel);
    fixtures::ReferenceShrink(src, c.w, c.h, expected, dw, dh, c.f);
    ASSERT_TRUE(p.Scale(c.f));
    const std::vector<Pixel32> actual = fixtures::PixelsOf(p);
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      ASSERT_EQ(actual[i], expected[i]) << c.w << " x " << c.h << " by " << c.f << ", pixel " << i;
    }
  }
}

// Every kind of loop the processor has, one after the other.
void ForEveryLoop(const std::function<void()>& check) {
  // Loops run from widest to portable; a kind the processor cannot run is skipped, because the
  // enum's order ranks the kinds against UsableVectorLoops.
  for (imaging::VectorLoops loops :
       {imaging::VectorLoops::Wide512, imaging::VectorLoops::Wide256, imaging::VectorLoops::Portable}) {
    if (imaging::UsableVectorLoops() < loops) continue;
    // The limit is global state, so every later call of the filters runs the chosen loop until it
    // is changed.
    imaging::LimitVectorLoops(loops);
    SCOPED_TRACE(static_cast<int>(loops));
    check();
  }
  // Restores the widest limit, so tests that follow are not left on a narrower loop.
  imaging::LimitVectorLoops(imaging::VectorLoops::Wide512);
}

TEST(GreyLevels, EveryColourGivesTheIntegerQuotient) {
  // All 2^24 colours, with a count that leaves a tail to the one-pixel loop.
  const std::size_t count = (std::size_t{1} << 24) + 7;
  std::vector<Pixel32> src(count);
  for (std::size_t i = 0; i < count; ++i) src[i] = Px(i & 0xFF, (i >> 8) & 0xFF, (i >> 16) & 0xFF, 77);
  ForEveryLoop([&] {
    std::vector<std::uint8_t> levels(count);
    imaging::GreyLevels(src.data(), levels.data(), count);
    for (std::size_t i = 0; i < count; ++i) {
      ASSERT_EQ(levels[i], (3 * src[i].red + 6 * src[i].green + src[i].blue) / 10) << i;
    }
  });
}

TEST(GrayThenScale, GivesWhatTheGreyRunAndThenTheShrinkGive) {
  // Cells whose sums fit 16 bits side by side and cells too large for that,
  // 16-, 32- and 64-bit column sums, a divide, one band and several, and a
  // fill colour of its own.
  struct Case {
    int w, h;
    double f;
  };
  const Case cases[] = {{37, 23, 0.5},          {37, 23, 0.77},    {64, 64, 0.1},
                        {300, 200, 0.009},      {300, 200, 0.005}, {1000, 700, 0.0015},
                        {1600, 1200, 0.2333},   {1500, 1100, 0.8}};
  ForEveryLoop([&] {
    unsigned seed = 700;
    for (const Case c : cases) {
      const draw::HBITMAP bitmap = fixtures::RandomBitmap(c.w, c.h, ++seed);
      // Both pictures get the same fill colour, so pixels that the shrink leaves unwritten compare
      // equal and a fused filter that ignored the fill would show.
      Picture twoRuns(draw::CloneBitmap(bitmap), 0x00336699);
      Picture oneRun(bitmap, 0x00336699);
      ASSERT_TRUE(twoRuns.Gray());
      ASSERT_TRUE(twoRuns.Scale(c.f));
      imaging::CGrayThenScaleFilter greyShrink(c.f);
      ASSERT_TRUE(oneRun.ApplyFilter(&greyShrink));
      ASSERT_EQ(fixtures::SizeOf(oneRun), fixtures::SizeOf(twoRuns));
      ASSERT_TRUE(fixtures::PixelsOf(oneRun) == fixtures::PixelsOf(twoRuns))
          << c.w << " x " << c.h << " by " << c.f;
    }
  });
  // Only shrinks are made in one run.
  Picture p(fixtures::RandomBitmap(6, 4, 1));
  // The fused filter refuses factors that are no shrink, whether an unchanged size, an enlargement
  // or a zero factor.
  for (double f : {1.0, 2.0, 0.0}) {
    imaging::CGrayThenScaleFilter other(f);
    EXPECT_FALSE(p.ApplyFilter(&other)) << f;
  }
}

TEST(Scale, FactorOneCopiesAndFactorsOfZeroOrLessFail) {
  Picture p(6, 4, [](int x, int y) { return Px(x, y, x + y, 5); });
  const std::vector<Pixel32> pixels = fixtures::PixelsOf(p);
  ASSERT_TRUE(p.Scale(1.0));
  EXPECT_EQ(fixtures::PixelsOf(p), pixels);
  // The handle is kept to show that a rejected factor leaves the same bitmap object in place, not
  // a replacement.
  const draw::HBITMAP handle = p.m_hObject;
  for (double f : {0.0, -1.0, -0.5}) {
    EXPECT_FALSE(p.Scale(f)) << f;
    EXPECT_EQ(p.m_hObject, handle);
  }
  // Shrink fails on a zero or unit factor before it touches the null destination.
  EXPECT_FALSE(CScaleFilter(0.0).Shrink(pixels.data(), 6, 4, nullptr, 0, 0));
  EXPECT_FALSE(CScaleFilter(1.0).Shrink(pixels.data(), 6, 4, nullptr, 0, 0));
}

TEST(Scale, AShrinkToNothingFailsAndKeepsThePicture) {
  // 1 x 1 by 0.5 truncates to 0 x 0, so Scale fails and the original pixel stays.
  Picture p(1, 1, [](int, int) { return Grey(4); });
  const draw::HBITMAP handle = p.m_hObject;
  EXPECT_FALSE(p.Scale(0.5));
  EXPECT_EQ(p.m_hObject, handle);
  EXPECT_EQ(fixtures::PixelsOf(p), std::vector<Pixel32>{Grey(4)});
}

TEST(Scale, EnlargingGivesTheLargerSizeInTheFillColour) {
  Picture p(3, 2, [](int, int) { return Grey(4); });
  // 3 * 2.5 = 7 and 2 * 2.5 = 5; an enlargement copies no source pixels, so all 35 are the white
  // fill.
  ASSERT_TRUE(p.Scale(2.5));
  EXPECT_EQ(fixtures::SizeOf(p), (draw::Size{7, 5}));
  EXPECT_EQ(fixtures::PixelsOf(p), std::vector<Pixel32>(35, kWhitePixel));
}

TEST(Filters, NullBuffersFailAndEmptyAreasSucceed) {
  Pixel32 one = Grey(1);
  imaging::CGrayFilter grey;
  imaging::CChannelFilter channel(1);
  CScaleFilter half(0.5);
  imaging::CPixelFilter copy;
  for (imaging::CPixelFilter* f : std::initializer_list<imaging::CPixelFilter*>{&grey, &channel, &half, &copy}) {
    // A null source or destination fails for every filter, the plain CPixelFilter copy included.
    EXPECT_FALSE(f->Process(nullptr, 2, 2, &one, 1, 1));
    EXPECT_FALSE(f->Process(&one, 1, 1, nullptr, 1, 1));
    // A zero-sized area succeeds even with source and destination the same pixel, and the final
    // check shows that no filter wrote to it.
    EXPECT_TRUE(f->Process(&one, 0, 0, &one, 0, 0));
  }
  EXPECT_EQ(one, Grey(1));
}

}  // namespace
