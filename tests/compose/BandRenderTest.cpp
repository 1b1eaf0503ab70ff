/*
 * Checks Composition::RenderBands against a whole render of the same pair. Feed hands out one
 * picture's rows top down through a RowFeed callback, records the largest read, and can fail from
 * a chosen row. PutPair sets the alignment and gives the composition each picture whole or
 * streamed. Collected lays the bands one under another so the result can be compared word for
 * word. The second test covers a sink that refuses a band, a feed that fails, and a turned first
 * picture that cannot be streamed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "compose/Composition.h"
#include "compose/SharedArea.h"
#include "support/ComposerFixture.h"

namespace {

using compose::AnaglyphMode;
using compose::Composition;
using testsupport::MakePicture;
using testsupport::PatternWord;

// The first picture is 40x30 and the second 37x34, so the pair always differs in size.
constexpr int kW = 40, kH = 30;
constexpr draw::COLORREF kFace = 0x2468AC;

// Shifted and stretched, so the second picture's pixels differ from the first's at the same place.
std::uint32_t OtherWord(int x, int y) { return PatternWord(x + 31, 2 * y + 17); }

// A picture's rows, top down, as a file read by rows gives them; counts
// the rows it was asked for at once and in all.
struct Feed {
  draw::OwnedBitmap picture;
  // Index of the next row to hand out; reads only move forward and never rewind.
  int next = 0;
  // Largest row count asked for in one call, compared with the band height.
  int largestRead = 0;
  // Example: with failAt 12 and 10-row reads, rows 0 to 9 pass because 0+10 is not above 12; the
  // next read fails because 10+10 is 20.
  int failAt = -1;  // the row from which the file is damaged

  explicit Feed(draw::HBITMAP p) : picture(p) {}
  // The callback captures this, so each test declares its feeds before the Composition that reads
  // them, and they outlive it.
  compose::RowFeed Rows() {
    return [this](std::uint32_t* dest, std::size_t stride, int rows) {
      if (failAt >= 0 && next + rows > failAt) return false;
      // Asking for no rows, or for rows past the bottom, fails like a damaged file.
      if (rows <= 0 || next + rows > picture->Height()) return false;
      // stride counts 32-bit words, since it is added to a uint32_t pointer; each row copies Width
      // words.
      for (int r = 0; r < rows; ++r) std::copy_n(picture->Row(next + r), picture->Width(), dest + r * stride);
      next += rows;
      largestRead = std::max(largestRead, rows);
      return true;
    };
  }
};

enum class Source { kWhole, kSecondStreamed, kBothStreamed };

// The pair in a composition, each picture whole or streamed from `feeds`.
void PutPair(Composition& c, const compose::Alignment& a, bool cropCommon, Source source, Feed feeds[2]) {
  c.SetAlignment(a);
  c.SetCropCommon(cropCommon);
  const draw::Size size{kW, kH};
  // The second picture is whole only for kWhole, and the first is streamed only for kBothStreamed.
  if (source == Source::kBothStreamed) {
    c.SetStreamedPicture(Composition::kFirst, size, feeds[0].Rows());
  } else {
    c.SetPicture(Composition::kFirst, draw::OwnedBitmap(MakePicture(kW, kH, PatternWord)));
  }
  if (source == Source::kWhole) {
    c.SetPicture(Composition::kSecond, draw::OwnedBitmap(MakePicture(kW - 3, kH + 4, OtherWord)));
  } else {
    // The size is given up front, matching the feed's 37x34 picture, so the composition can lay
    // out the pair before reading any row.
    c.SetStreamedPicture(Composition::kSecond, draw::Size{kW - 3, kH + 4}, feeds[1].Rows());
  }
}

// The bands laid one under the other.
struct Collected {
  std::vector<std::uint32_t> pixels;
  int width = -1;
  int bands = 0;
  // Refuses a band whose width differs from the first band's, or that is taller than bandRows.
  // Returning false stops the render.
  bool Add(const draw::Bitmap& band, int bandRows) {
    if (width >= 0 && band.Width() != width) return false;
    if (band.Height() > bandRows) return false;
    width = band.Width();
    pixels.insert(pixels.end(), band.Pixels(), band.Pixels() + band.PixelCount());
    ++bands;
    return true;
  }
};

std::vector<std::uint32_t> PixelsOf(const draw::Bitmap& b) { return {b.Pixels(), b.Pixels() + b.PixelCount()}; }

// Every band render gives the whole render's bytes: the saved picture with
// its common part and chosen frame, or a marked rectangle, in every mode,
// turned, warped, the pictures whole or streamed, bands of any height.
TEST(RenderBands, GiveTheWholeRendersPixels) {
  struct Case {
    AnaglyphMode mode;
    double angle, zoom, keystoneV, keystoneH, lens;
    bool gray, swap, cropCommon;
    std::optional<draw::Rect> frame;
    std::optional<compose::MarkedCorners> marked;
    Source source;
  };
  const Case cases[] = {
      {AnaglyphMode::Colour, 0, 100, 0, 0, 0, false, false, false, {}, {}, Source::kWhole},
      {AnaglyphMode::Colour, 0, 100, 0, 0, 0, false, false, false, {}, {}, Source::kBothStreamed},
      {AnaglyphMode::Dubois, 0, 100, 0, 0, 0, true, true, true, {}, {}, Source::kBothStreamed},
      {AnaglyphMode::Colour, 7.5, 100, 0, 0, 0, true, false, false, {}, {}, Source::kWhole},
      {AnaglyphMode::Colour, -3, 100, 0, 0, 0, false, true, true, {}, {}, Source::kSecondStreamed},
      {AnaglyphMode::Colour, 90, 100, 0, 0, 0, true, false, false, {}, {}, Source::kSecondStreamed},
      {AnaglyphMode::HalfColour, -6, 100, 0, 0, 0, false, true, false, {}, {}, Source::kWhole},
      {AnaglyphMode::Optimised, 2, 103, 1.5, 0, 0, true, false, true, {}, {}, Source::kSecondStreamed},
      {AnaglyphMode::Dubois, 4, 98.5, 0, -3, 0, false, false, false, {}, {}, Source::kWhole},
      {AnaglyphMode::Colour, 0, 100, 0, 0, 4, false, false, false, {}, {}, Source::kSecondStreamed},
      {AnaglyphMode::HalfColour, 1, 100.6, 2, 1, -3, false, true, false, {}, {}, Source::kWhole},
      {AnaglyphMode::Colour, 0, 100, 0, 0, 0, false, false, false, draw::Rect{3, 2, 33, 22}, {},
       Source::kBothStreamed},
      {AnaglyphMode::Dubois, 7.5, 100, 0, 0, 0, false, true, true, draw::Rect{0, 0, 20, 15}, {},
       Source::kSecondStreamed},
      {AnaglyphMode::Colour, 5, 100, 0, 0, 0, false, false, false, {}, compose::MarkedCorners{33, 25, 4, 1},
       Source::kSecondStreamed},
      {AnaglyphMode::HalfColour, 0, 100, 0, 0, 0, true, false, false, {}, compose::MarkedCorners{-5, -5, 50, 40},
       Source::kBothStreamed},
      {AnaglyphMode::Optimised, -2, 101, 0, 0, 0, false, false, true, {}, compose::MarkedCorners{2, 3, 30, 20},
       Source::kWhole},
  };
  // Every case uses the same shift of 5 and -3; only the other settings vary.
  for (const Case& k : cases) {
    compose::Alignment a;
    a.shiftX = 5;
    a.shiftY = -3;
    a.angle = k.angle;
    a.zoom = k.zoom;
    a.keystoneV = k.keystoneV;
    a.keystoneH = k.keystoneH;
    a.lens = k.lens;
    a.gray = k.gray;
    a.swap = k.swap;
    a.mode = k.mode;
    a.crop = k.frame;
    // Feeds with no picture; PutPair asks them for rows only when streaming, and kWhole never
    // streams.
    Feed unused[2] = {Feed(nullptr), Feed(nullptr)};
    Composition whole(kFace);
    PutPair(whole, a, k.cropCommon, Source::kWhole, unused);
    draw::Rect rect = whole.SavedRect();
    draw::OwnedBitmap expected;
    if (k.marked) {
      // The marked corners become a rectangle at scale 1.0 in the full placement. With cropCommon,
      // the rectangle shrinks to the part inside the shared area.
      const compose::MarkedRect m = compose::MarkedRegionRect(*k.marked, 1.0, whole.FullGeometry().placement);
      rect = draw::Rect{static_cast<int>(m.x), static_cast<int>(m.y), static_cast<int>(m.x) + m.width,
                        static_cast<int>(m.y) + m.height};
      if (k.cropCommon) rect = compose::MarkedPartOf(m, whole.SharedRect());
      expected = whole.RenderRegion(*k.marked, 1.0);
    } else {
      expected = whole.RenderFull();
    }
    ASSERT_TRUE(expected);
    // Single rows, an odd height that leaves a short last band, and the whole rectangle as one
    // band.
    for (int bandRows : {1, 7, rect.Height()}) {
      SCOPED_TRACE(::testing::Message() << "mode " << int(k.mode) << " angle " << k.angle << " zoom " << k.zoom
                                        << " lens " << k.lens << " source " << int(k.source) << " bands of "
                                        << bandRows);
      // Fresh feeds and a fresh composition for each band height, because a feed cannot rewind
      // once read.
      Feed feeds[2] = {Feed(MakePicture(kW, kH, PatternWord)), Feed(MakePicture(kW - 3, kH + 4, OtherWord))};
      Composition banded(kFace);
      PutPair(banded, a, k.cropCommon, k.source, feeds);
      // The saved rectangle must come out the same before any streamed row is read.
      EXPECT_EQ(banded.SavedRect(), whole.SavedRect());
      Collected got;
      ASSERT_TRUE(banded.RenderBands(rect, bandRows, [&](const draw::Bitmap& band) { return got.Add(band, bandRows); }));
      EXPECT_EQ(got.width, expected->Width());
      EXPECT_EQ(got.pixels, PixelsOf(*expected));
      // Bands round up: a rectangle 30 rows high in 7-row bands gives 4 full bands plus one of 2
      // rows, so 5 bands.
      EXPECT_EQ(got.bands, (rect.Height() + bandRows - 1) / bandRows);
      // A streamed picture is read a band's worth of rows at a time.
      for (const Feed& f : feeds) EXPECT_LE(f.largestRead, bandRows);
      // The composition no longer holds the pair after a band render.
      EXPECT_FALSE(banded.HasPair());
    }
  }
}

TEST(RenderBands, StopAtTheSinkAFailedFeedOrAFirstPictureTheyCannotResampleByRows) {
  compose::Alignment turned;
  turned.angle = 3;
  struct Case {
    compose::Alignment alignment;
    Source source;
    int failAt;         // the second file's damaged row (-1: none)
    int acceptedBands;  // how many bands the sink takes
    int bandsSeen;
  };
  // First case: the sink returns ++seen < 2, so it takes band 1, refuses band 2, and seen ends at
  // 2. Second case: rows 0 to 9 give band 1, then the read of rows 10 to 19 fails, so seen is 1.
  // Third case: no band is made at all, so seen is 0.
  const Case cases[] = {
      {compose::Alignment{}, Source::kSecondStreamed, -1, 1, 2},  // the sink stops at the second band
      {compose::Alignment{}, Source::kSecondStreamed, 12, 99, 1},  // rows 10 to 19 cannot be read
      {turned, Source::kBothStreamed, -1, 99, 0},                 // the turn needs the first picture whole
  };
  for (const Case& k : cases) {
    Feed feeds[2] = {Feed(MakePicture(kW, kH, PatternWord)), Feed(MakePicture(kW - 3, kH + 4, OtherWord))};
    feeds[1].failAt = k.failAt;
    Composition c(kFace);
    PutPair(c, k.alignment, false, k.source, feeds);
    int seen = 0;
    EXPECT_FALSE(c.RenderBands(c.SavedRect(), 10, [&](const draw::Bitmap&) { return ++seen < k.acceptedBands + 1; }));
    EXPECT_EQ(seen, k.bandsSeen);
  }
}

}  // namespace
