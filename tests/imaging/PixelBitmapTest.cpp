/*
 * Tests CPixelBitmap with its WorkingArrays, and the free FillPixels. WorkingArrays start at a
 * fixed size, can be shared between pictures or kept by one picture, and grow when ReadPixels
 * loads a picture. The file also covers the 32-bit top-down DIB header a picture describes,
 * CopyFrom when it succeeds and when it fails, and which pixels FillPixels writes for each colour
 * and area. The draw layer's live-bitmap count confirms that copies leave no bitmap behind.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ImagingFixtures.h"
#include "imaging/PixelBitmap.h"

namespace {

using fixtures::Grey;
using fixtures::Px;
using imaging::CPixelBitmap;
using imaging::FillPixels;
using imaging::Pixel32;
using imaging::WorkingArrays;

using fixtures::kWhite;

// Sampling the first, middle and last index checks that each buffer's whole million pixels are
// zeroed and can be addressed.
TEST(WorkingArrays, StartAtAMillionZeroedPixelsAndAreSharedByThePicturesGivenThem) {
  auto arrays = std::make_shared<WorkingArrays>();
  EXPECT_EQ(arrays->sourceCapacity(), 1000000);
  EXPECT_EQ(arrays->destCapacity(), 1000000);
  for (int i : {0, 499999, 999999}) {
    EXPECT_EQ(arrays->source()[i], Pixel32{});
    EXPECT_EQ(arrays->dest()[i], Pixel32{});
  }
  CPixelBitmap first(kWhite, arrays);
  CPixelBitmap second(kWhite, arrays);
  EXPECT_EQ(&first.workingArrays(), arrays.get());
  EXPECT_EQ(&second.workingArrays(), arrays.get());

  // What one picture grows, the others see.
  second.Attach(draw::CreateBitmap(1200, 1000));
  // At 1200 x 1000 the picture has 1.2 million pixels, more than the starting capacity, so
  // ReadPixels must grow the source, and the first picture sees the new pointer through the shared
  // object.
  second.ReadPixels();
  EXPECT_EQ(first.workingArrays().sourceCapacity(), 1200000);
  EXPECT_EQ(first.workingArrays().source(), second.workingArrays().source());
}

TEST(WorkingArrays, APictureGivenNoneHasItsOwnAndNewOnesStartOverWhateverMemoryTheyGet) {
  {
    CPixelBitmap grown(kWhite);
    grown.Attach(draw::CreateBitmap(1200, 1000));
    grown.ReadPixels();
    ASSERT_EQ(grown.workingArrays().sourceCapacity(), 1200000);
    grown.workingArrays().dest()[5] = Grey(9);
    CPixelBitmap other(kWhite);
    EXPECT_NE(&other.workingArrays(), &grown.workingArrays());
    EXPECT_EQ(other.workingArrays().sourceCapacity(), 1000000);
  }
  // The released arrays' memory goes back to the pool; fresh arrays start
  // at a million zeroed pixels all the same.
  for (int round = 0; round < 3; ++round) {
    CPixelBitmap fresh(kWhite);
    EXPECT_EQ(fresh.m_hObject, nullptr);
    EXPECT_EQ(fresh.m_fillColor, kWhite);
    EXPECT_EQ(fresh.workingArrays().sourceCapacity(), 1000000);
    EXPECT_EQ(fresh.workingArrays().destCapacity(), 1000000);
    EXPECT_EQ(fresh.workingArrays().dest()[5], Pixel32{});
    // Marking each round lets the next round catch reused memory that was not zeroed.
    fresh.workingArrays().dest()[5] = Grey(9);
  }
}

TEST(ReadPixels, GrowsSourceToExactlyThePictureAndReusesItForSmallerOnes) {
  auto arrays = std::make_shared<WorkingArrays>();
  CPixelBitmap big(kWhite, arrays);
  big.Attach(fixtures::RandomBitmap(1200, 1000, 1));
  big.ReadPixels();
  ASSERT_EQ(arrays->sourceCapacity(), 1200 * 1000);
  const std::vector<Pixel32> expected = fixtures::PixelsOf(big);
  // The source array holds the picture row after row with no padding, in the same layout as
  // PixelsOf reads it.
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), arrays->source()));

  Pixel32* const grown = arrays->source();
  CPixelBitmap small(kWhite, arrays);
  small.Attach(fixtures::RandomBitmap(1000, 1000, 2));
  small.ReadPixels();
  // At 1000 x 1000 the picture fits in the 1.2 million pixels already held, so the pointer and
  // capacity stay the same; the last index, 999999, shows the new picture was read in.
  EXPECT_EQ(arrays->source(), grown);
  EXPECT_EQ(arrays->sourceCapacity(), 1200 * 1000);
  EXPECT_EQ(arrays->source()[999999], fixtures::PixelsOf(small)[999999]);
}

TEST(ReadPixels, WithoutPictureChangesNothing) {
  CPixelBitmap empty(kWhite);
  empty.workingArrays().source()[0] = Grey(3);
  // With no bitmap attached, ReadPixels neither reads nor resets the source, so the planted grey
  // survives.
  empty.ReadPixels();
  EXPECT_EQ(empty.workingArrays().source()[0], Grey(3));
  EXPECT_EQ(empty.workingArrays().sourceCapacity(), 1000000);
}

TEST(MakeDibHeader, DescribesA32BitTopDownArray) {
  CPixelBitmap b(kWhite);
  b.Attach(draw::CreateBitmap(3, 2));
  draw::BITMAPINFOHEADER h;
  h.biXPelsPerMeter = 77;
  // The return value is the bitmap's height, here 2.
  ASSERT_EQ(b.MakeDibHeader(h), 2);
  EXPECT_EQ(h.biSize, 40u);
  EXPECT_EQ(h.biWidth, 3);
  // A negative height marks rows stored top to bottom.
  EXPECT_EQ(h.biHeight, -2);
  EXPECT_EQ(h.biPlanes, 1);
  EXPECT_EQ(h.biBitCount, 32);
  EXPECT_EQ(h.biCompression, draw::BI_RGB);
  // 3 x 2 pixels at 4 bytes each gives 24 bytes.
  EXPECT_EQ(h.biSizeImage, 24u);
  EXPECT_EQ(h.biXPelsPerMeter, 77);  // resolution fields are not set

  // Another bitmap by handle; an unknown handle leaves the header alone.
  draw::HBITMAP other = draw::CreateBitmap(5, 7);
  EXPECT_EQ(b.MakeDibHeader(h, other), 7);
  EXPECT_EQ(h.biWidth, 5);
  draw::DeleteBitmap(other);
  // Once DeleteBitmap has run, the handle is unknown, so the call returns 0 and the header keeps
  // the width from the previous call.
  EXPECT_EQ(b.MakeDibHeader(h, other), 0);
  EXPECT_EQ(h.biWidth, 5);
  CPixelBitmap none(kWhite);
  EXPECT_EQ(none.MakeDibHeader(h), 0);
}

TEST(CopyFrom, CopiesSizeAndPixelsAndDeletesThePreviousPicture) {
  CPixelBitmap source(kWhite);
  source.Attach(fixtures::RandomBitmap(640, 480, 3));
  CPixelBitmap target(kWhite);
  target.Attach(draw::CreateBitmap(10, 10));
  const draw::HBITMAP previous = target.m_hObject;
  // Taken before the copy, so the later check shows that CopyFrom made one bitmap and deleted the
  // old one.
  const std::size_t live = draw::LiveBitmapCount();

  ASSERT_TRUE(target.CopyFrom(&source));
  EXPECT_FALSE(draw::IsBitmap(previous));
  EXPECT_NE(target.m_hObject, source.m_hObject);
  EXPECT_EQ(fixtures::SizeOf(target), (draw::Size{640, 480}));
  EXPECT_EQ(fixtures::PixelsOf(target), fixtures::PixelsOf(source));
  EXPECT_EQ(draw::LiveBitmapCount(), live);

  // The two pictures are independent: changing one leaves the other.
  const std::vector<Pixel32> before = fixtures::PixelsOf(source);
  // Gray on the copy must not reach the source, so the copy has its own pixels; Channel(true) does
  // change the source, which shows that comparing against before can detect a change.
  ASSERT_TRUE(target.Gray());
  EXPECT_EQ(fixtures::PixelsOf(source), before);
  ASSERT_TRUE(source.Channel(true));
  EXPECT_NE(fixtures::PixelsOf(source), before);
}

TEST(CopyFrom, FailuresLeaveTheTargetUnchanged) {
  CPixelBitmap target(kWhite);
  target.Attach(fixtures::RandomBitmap(4, 3, 4));
  const draw::HBITMAP kept = target.m_hObject;
  const std::vector<Pixel32> pixels = fixtures::PixelsOf(target);
  CPixelBitmap empty(kWhite);
  draw::HBITMAP deleted = draw::CreateBitmap(2, 2);
  draw::DeleteBitmap(deleted);
  const std::size_t live = draw::LiveBitmapCount();

  // Each call fails in its own way: a null picture, a null handle, a picture with no bitmap, and a
  // deleted handle. The target's handle, its pixels and the live count must all stay as they were.
  EXPECT_FALSE(target.CopyFrom(static_cast<const CPixelBitmap*>(nullptr)));
  EXPECT_FALSE(target.CopyFrom(static_cast<draw::HBITMAP>(nullptr)));
  EXPECT_FALSE(target.CopyFrom(&empty));
  EXPECT_FALSE(target.CopyFrom(deleted));
  EXPECT_EQ(target.m_hObject, kept);
  EXPECT_EQ(fixtures::PixelsOf(target), pixels);
  EXPECT_EQ(draw::LiveBitmapCount(), live);
}

TEST(CopyFrom, OfItselfKeepsThePicture) {
  CPixelBitmap b(kWhite);
  b.Attach(fixtures::RandomBitmap(5, 4, 5));
  const std::vector<Pixel32> pixels = fixtures::PixelsOf(b);
  ASSERT_TRUE(b.CopyFrom(&b));
  EXPECT_EQ(fixtures::PixelsOf(b), pixels);
}

// One FillPixels case: a colour in COLORREF order, the area's size, and the Pixel32 every pixel in
// the area must hold.
struct FillCase {
  imaging::COLORREF color;
  int width;
  int height;
  Pixel32 expected;
};

class FillPixelsTest : public testing::TestWithParam<FillCase> {};

TEST_P(FillPixelsTest, EveryPixelOfTheAreaTakesTheColourAndNothingBeyond) {
  const FillCase c = GetParam();
  const Pixel32 guard = Px(1, 2, 3, 4);
  // The five guard pixels after the area catch any write past width times height.
  std::vector<Pixel32> buffer(static_cast<std::size_t>(c.width) * c.height + 5, guard);
  ASSERT_TRUE(FillPixels(buffer.data(), c.width, c.height, c.color));
  for (int i = 0; i < c.width * c.height; ++i) ASSERT_EQ(buffer[i], c.expected) << "pixel " << i;
  for (std::size_t i = static_cast<std::size_t>(c.width) * c.height; i < buffer.size(); ++i) {
    ASSERT_EQ(buffer[i], guard);
  }
}

// In these cases white, with or without its top byte set, fills with fourth byte 255. Every other
// colour fills with fourth byte 0 and its top byte dropped, with red taken from the low byte, so
// 0x7F102030 gives red 0x30, green 0x20 and blue 0x10.
INSTANTIATE_TEST_SUITE_P(
    Colours, FillPixelsTest,
    testing::Values(FillCase{0x00FFFFFF, 4, 3, Px(255, 255, 255, 255)},
                    FillCase{0xFFFFFFFF, 3, 5, Px(255, 255, 255, 255)},  // "no colour" fills white too
                    FillCase{0x00000000, 6, 2, Px(0, 0, 0, 0)},
                    FillCase{0x00336699, 5, 3, Px(0x33, 0x66, 0x99, 0)},  // red 0x99, green 0x66, blue 0x33
                    FillCase{0x00336699, 1, 1, Px(0x33, 0x66, 0x99, 0)},
                    FillCase{0x00336699, 1, 7, Px(0x33, 0x66, 0x99, 0)},
                    FillCase{0x00336699, 37, 11, Px(0x33, 0x66, 0x99, 0)},
                    FillCase{0xFF000000, 3, 3, Px(0, 0, 0, 0)},  // top byte ignored: not white, not special
                    FillCase{0x7F102030, 9, 2, Px(0x10, 0x20, 0x30, 0)}));

// A null buffer fails even when the area is empty. Zero or negative sizes succeed and leave the
// one pixel behind the pointer unchanged.
TEST(FillPixels, NullBufferFailsAndEmptyAreasWriteNothing) {
  EXPECT_FALSE(FillPixels(nullptr, 3, 3, 0x123456));
  EXPECT_FALSE(FillPixels(nullptr, 0, 0, 0));
  Pixel32 one = Px(1, 2, 3, 4);
  for (auto [w, h] : {std::pair{0, 5}, {5, 0}, {-2, 3}, {3, -2}, {-1, -1}}) {
    EXPECT_TRUE(FillPixels(&one, w, h, 0xFFFFFF));
    EXPECT_EQ(one, Px(1, 2, 3, 4));
  }
}

TEST(FillPixels, LargeAreasAreFilledThroughout) {
  // Large enough to be split among threads.
  std::vector<Pixel32> buffer(3000 * 1001);
  // The area is over three million pixels; checking every index catches any rows the split leaves
  // unfilled.
  ASSERT_TRUE(FillPixels(buffer.data(), 3000, 1001, 0x00ABCDEF));
  for (std::size_t i = 0; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], Px(0xAB, 0xCD, 0xEF, 0)) << i;
}

}  // namespace
