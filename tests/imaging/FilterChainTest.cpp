#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "ImagingFixtures.h"
#include "imaging/GrayFilter.h"
#include "imaging/PixelBitmap.h"
#include "imaging/PixelFilter.h"
#include "imaging/ScaleFilter.h"

namespace {

using fixtures::Grey;
using fixtures::Px;
using imaging::CPixelBitmap;
using imaging::CPixelFilter;
using imaging::FilterList;
using imaging::Pixel32;

using fixtures::kWhite;
using fixtures::kWhitePixel;
using fixtures::Picture;

// A filter with a set output size that records what it was given and what
// its destination held on entry, and writes nothing unless told to.
class ProbeFilter : public CPixelFilter {
 public:
  ProbeFilter(int outW, int outH, bool result = true) : outW_(outW), outH_(outH), result_(result) {}
  std::pair<int, int> GetOutputSize(int, int) const override { return {outW_, outH_}; }
  bool Process(const Pixel32* source, int sw, int sh, Pixel32* dest, int dw, int dh) override {
    ++calls;
    inSize = {sw, sh};
    outSize = {dw, dh};
    input.assign(source, source + sw * sh);
    destOnEntry.assign(dest, dest + imaging::WorkingArrays::kInitialPixels);  // arrays never hold fewer
    if (paint) {
      for (int i = 0; i < dw * dh; ++i) dest[i] = paint(i);
    }
    return result_;
  }

  int calls = 0;
  std::pair<int, int> inSize;
  std::pair<int, int> outSize;
  std::vector<Pixel32> input;
  std::vector<Pixel32> destOnEntry;
  std::function<Pixel32(int)> paint;

 private:
  int outW_, outH_;
  bool result_;
};

TEST(FilterChain, EmptyListSucceedsAndLeavesThePictureAlone) {
  Picture p(fixtures::RandomBitmap(4, 3, 1));
  const draw::HBITMAP handle = p.m_hObject;
  const std::vector<Pixel32> pixels = fixtures::PixelsOf(p);
  p.workingArrays().source()[0] = Grey(1);
  EXPECT_TRUE(p.ApplyFilters(FilterList{}));
  EXPECT_EQ(p.m_hObject, handle);
  EXPECT_EQ(fixtures::PixelsOf(p), pixels);
  EXPECT_EQ(p.workingArrays().source()[0], Grey(1));  // not even read
}

TEST(FilterChain, NoPictureOrNoFilterFails) {
  CPixelBitmap none(kWhite);
  CPixelFilter copy;
  FilterList one;
  one.Append(&copy);
  EXPECT_FALSE(none.ApplyFilters(FilterList{}));
  EXPECT_FALSE(none.ApplyFilters(one));
  EXPECT_FALSE(none.Gray());
  EXPECT_FALSE(none.Rotate(10, true));
  EXPECT_EQ(none.m_hObject, nullptr);

  Picture p(fixtures::RandomBitmap(4, 3, 2));
  const draw::HBITMAP handle = p.m_hObject;
  EXPECT_FALSE(p.ApplyFilter(nullptr));
  EXPECT_EQ(p.m_hObject, handle);
}

TEST(FilterChain, BaseFilterGivesAnEqualPictureUnderANewHandle) {
  Picture p(fixtures::RandomBitmap(7, 5, 3));
  const draw::HBITMAP old = p.m_hObject;
  const std::vector<Pixel32> pixels = fixtures::PixelsOf(p);
  const std::size_t live = draw::LiveBitmapCount();
  CPixelFilter copy;
  ASSERT_TRUE(p.ApplyFilter(&copy));
  EXPECT_NE(p.m_hObject, old);
  EXPECT_FALSE(draw::IsBitmap(old));
  EXPECT_EQ(fixtures::SizeOf(p), (draw::Size{7, 5}));
  EXPECT_EQ(fixtures::PixelsOf(p), pixels);
  EXPECT_EQ(draw::LiveBitmapCount(), live);
}

TEST(FilterChain, PreFillsTheLargestWidthTimesTheLargestHeight) {
  // 100 x 50 in, 60 x 80 out: the fill covers 100 x 80 pixels.
  Picture p(fixtures::RandomBitmap(100, 50, 4));
  std::fill(p.workingArrays().dest(), p.workingArrays().dest() + 9000, Grey(7));
  ProbeFilter probe(60, 80);
  ASSERT_TRUE(p.ApplyFilter(&probe));
  EXPECT_EQ(probe.inSize, (std::pair{100, 50}));
  EXPECT_EQ(probe.outSize, (std::pair{60, 80}));
  for (int i = 0; i < 8000; ++i) ASSERT_EQ(probe.destOnEntry[i], kWhitePixel) << i;
  EXPECT_EQ(probe.destOnEntry[8000], Grey(7));
  // Writing nothing gives a picture of the output size in the fill colour.
  EXPECT_EQ(fixtures::SizeOf(p), (draw::Size{60, 80}));
  EXPECT_EQ(fixtures::PixelsOf(p), std::vector<Pixel32>(60 * 80, kWhitePixel));
}

TEST(FilterChain, FillColourIsTheBitmapsOwn) {
  Picture p(fixtures::RandomBitmap(3, 2, 5), 0x00336699);
  ProbeFilter probe(2, 2);
  ASSERT_TRUE(p.ApplyFilter(&probe));
  EXPECT_EQ(fixtures::PixelsOf(p), std::vector<Pixel32>(4, Px(0x33, 0x66, 0x99, 0)));
}

TEST(FilterChain, EachFilterTakesThePreviousOutputAndItsSize) {
  Picture p(fixtures::RandomBitmap(6, 4, 6));
  const std::vector<Pixel32> picture = fixtures::PixelsOf(p);
  ProbeFilter first(5, 3);
  first.paint = [](int i) { return Grey(i); };
  ProbeFilter second(2, 9);
  second.paint = [](int i) { return Grey(100 + i); };
  FilterList list;
  list.Append(&first);
  list.Append(&second);
  ASSERT_TRUE(p.ApplyFilters(list));

  EXPECT_EQ(first.input, picture);
  EXPECT_EQ(second.inSize, (std::pair{5, 3}));
  EXPECT_EQ(second.outSize, (std::pair{2, 9}));
  std::vector<Pixel32> firstOutput;
  for (int i = 0; i < 15; ++i) firstOutput.push_back(Grey(i));
  EXPECT_EQ(second.input, firstOutput);
  // Between filters only the previous output's own 15 pixels are reset;
  // beyond them the destination keeps this run's first fill (6 x 9).
  for (int i = 0; i < 54; ++i) ASSERT_EQ(second.destOnEntry[i], kWhitePixel) << i;
  EXPECT_EQ(fixtures::SizeOf(p), (draw::Size{2, 9}));
  EXPECT_EQ(fixtures::PixelsOf(p)[17], Grey(117));
}

// Writes 16 pixels though it reports a 2 x 2 output.
class SpillFilter : public CPixelFilter {
 public:
  std::pair<int, int> GetOutputSize(int, int) const override { return {2, 2}; }
  bool Process(const Pixel32*, int, int, Pixel32* dest, int, int) override {
    for (int i = 0; i < 16; ++i) dest[i] = Grey(50 + i);
    return true;
  }
};

TEST(FilterChain, OnlyThePreviousOutputIsResetBetweenFilters) {
  Picture p(fixtures::RandomBitmap(4, 4, 7));
  SpillFilter spill;
  ProbeFilter second(4, 4);
  FilterList list;
  list.Append(&spill);
  list.Append(&second);
  ASSERT_TRUE(p.ApplyFilters(list));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(second.destOnEntry[i], kWhitePixel);
  for (int i = 4; i < 16; ++i) EXPECT_EQ(second.destOnEntry[i], Grey(50 + i));
}

TEST(FilterChain, StopsAtAFailingFilterAndKeepsThePicture) {
  Picture p(fixtures::RandomBitmap(5, 5, 8));
  const draw::HBITMAP handle = p.m_hObject;
  const std::vector<Pixel32> pixels = fixtures::PixelsOf(p);
  const std::size_t live = draw::LiveBitmapCount();
  ProbeFilter failing(3, 3, false);
  ProbeFilter never(3, 3);
  FilterList list;
  list.Append(&failing);
  list.Append(&never);
  EXPECT_FALSE(p.ApplyFilters(list));
  EXPECT_EQ(failing.calls, 1);
  EXPECT_EQ(never.calls, 0);
  EXPECT_EQ(p.m_hObject, handle);
  EXPECT_EQ(fixtures::PixelsOf(p), pixels);
  EXPECT_EQ(draw::LiveBitmapCount(), live);
}

TEST(FilterChain, OutputWithoutAreaFailsAtTheResultAndKeepsThePicture) {
  // The drawing layer makes no bitmap with a side of 0 or less.
  for (auto [w, h] : {std::pair{0, 0}, {0, 4}, {4, 0}, {-3, 2}, {-2, -2}}) {
    Picture p(fixtures::RandomBitmap(4, 4, 9));
    const draw::HBITMAP handle = p.m_hObject;
    const std::size_t live = draw::LiveBitmapCount();
    ProbeFilter probe(w, h);
    EXPECT_FALSE(p.ApplyFilter(&probe)) << w << " x " << h;
    EXPECT_EQ(probe.calls, 1);
    EXPECT_EQ(p.m_hObject, handle);
    EXPECT_EQ(draw::LiveBitmapCount(), live);
  }
}

TEST(FilterChain, AnAreaNoBitmapCouldHoldFailsBeforeGrowingTheArrays) {
  Picture p(fixtures::RandomBitmap(4, 4, 10));
  const draw::HBITMAP handle = p.m_hObject;
  ProbeFilter huge(1 << 20, 1 << 20);
  EXPECT_FALSE(p.ApplyFilter(&huge));
  EXPECT_EQ(huge.calls, 0);
  EXPECT_EQ(p.workingArrays().destCapacity(), 1000000);
  EXPECT_EQ(p.m_hObject, handle);
  // An absurd enlargement likewise.
  EXPECT_FALSE(p.Scale(1e12));
  EXPECT_EQ(p.m_hObject, handle);
}

TEST(FilterChain, GrowsTheDestinationOnceToTheLargestArea) {
  Picture p(fixtures::RandomBitmap(1000, 1000, 11));
  ProbeFilter wide(1500, 10);
  ProbeFilter tall(10, 900);
  FilterList list;
  list.Append(&wide);
  list.Append(&tall);
  ASSERT_TRUE(p.ApplyFilters(list));
  EXPECT_EQ(p.workingArrays().destCapacity(), 1500 * 1000);
  EXPECT_EQ(p.workingArrays().sourceCapacity(), 1000000);
  EXPECT_EQ(fixtures::SizeOf(p), (draw::Size{10, 900}));
}

TEST(FilterChain, AResultThatTakesOverTheDestinationMemoryIsNotWrittenByTheNextRun) {
  // A released block of the destination array's size lets the result of a
  // run of that size take the array's memory, the array the released block.
  auto arrays = std::make_shared<imaging::WorkingArrays>();
  Picture first(fixtures::RandomBitmap(1000, 1000, 13), kWhite, arrays);
  Picture second(fixtures::RandomBitmap(1000, 1000, 14), kWhite, arrays);
  draw::DeleteBitmap(draw::CreateBitmap(1000, 1000));
  const std::vector<Pixel32> firstPixels = fixtures::PixelsOf(first);
  const Pixel32* const arrayBefore = arrays->dest();
  ASSERT_TRUE(first.Gray());
  EXPECT_NE(arrays->dest(), arrayBefore);
  EXPECT_EQ(arrays->destCapacity(), 1000000);
  const std::vector<Pixel32> grey = fixtures::PixelsOf(first);
  for (std::size_t i = 0; i < grey.size(); i += 997) {
    const Pixel32 s = firstPixels[i];
    ASSERT_EQ(grey[i], Grey((3 * s.red + 6 * s.green + s.blue) / 10)) << i;
  }
  // The next runs write the array, never the picture made of its memory.
  ASSERT_TRUE(second.Channel(true));
  ASSERT_TRUE(second.Gray());
  EXPECT_EQ(fixtures::PixelsOf(first), grey);
}

TEST(FilterChain, SkippedPreFillLeavesTheArraysAsAFullFillWould) {
  // Grey writes every pixel, so the chain does not pre-fill them; a shrink
  // does not, so it gets the full fill. Either way the arrays must hold what
  // a full fill followed by the filter gives.
  Picture p(fixtures::RandomBitmap(40, 30, 12));
  std::fill(p.workingArrays().dest(), p.workingArrays().dest() + 5000, Grey(7));
  const std::vector<Pixel32> source = fixtures::PixelsOf(p);
  imaging::CScaleFilter half(0.5);
  imaging::CGrayFilter grey;
  FilterList list;
  list.Append(&grey);
  list.Append(&half);
  ASSERT_TRUE(p.ApplyFilters(list));

  // After the shrink: the 20 x 15 result (fourth byte from the fill), then
  // the fill of the grey output's 1200 pixels, then the earlier content.
  const Pixel32* dest = p.workingArrays().dest();
  const std::vector<Pixel32> result = fixtures::PixelsOf(p);
  for (int i = 0; i < 300; ++i) {
    ASSERT_EQ(dest[i], result[i]);
    ASSERT_EQ(dest[i].fourth, 255);
  }
  for (int i = 300; i < 1200; ++i) ASSERT_EQ(dest[i], kWhitePixel) << i;
  for (int i = 1200; i < 5000; ++i) ASSERT_EQ(dest[i], Grey(7)) << i;
  // The source array holds the grey picture, fourth bytes 0.
  for (int i = 0; i < 1200; ++i) {
    const Pixel32 s = source[i];
    ASSERT_EQ(p.workingArrays().source()[i], Grey((3 * s.red + 6 * s.green + s.blue) / 10));
  }
}

}  // namespace
