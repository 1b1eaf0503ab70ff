/*
 * Checks how stereo pictures are recognised, loaded and split: multi-picture (MPO) files,
 * side-by-side files with or without a JPS descriptor, and explicit splits of any picture. Each
 * test builds file bytes with fixtures, writes them under a chosen name in a temporary folder, and
 * loads them through LoadStereoFile. The resulting views are compared with what the ordinary
 * picture decoder gives for the same bytes. The fixture records the live bitmap count at
 * construction, and TearDown requires every bitmap made during the test to be released again.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "support/PictureFixtures.h"
#include "support/StereoFixtures.h"
#include "support/TempFolder.h"
#include "draw/Bitmap.h"
#include "files/PictureFile.h"
#include "files/StereoFile.h"

namespace {

using fixtures::Bytes;
using fixtures::MpoEntry;
using fixtures::MpoPicture;
using files::StereoStatus;

// Passed as the colour argument to every decode and stereo load, so direct decodes and stereo
// views are compared under the same colour.
constexpr draw::COLORREF kWhite = 0xFFFFFF;

// Gives a fixture's bytes the span form that IsStereoFile and DeclaredStereoViews take.
files::ByteSpan Span(const Bytes& b) { return files::ByteSpan(b.data(), b.size()); }

// Red is x*9 and green is y*13, each kept to its low 8 bits; blue is fixed. For example, (10, 2)
// gives red 90 (0x5A), green 26 (0x1A) and so 0x5A1A40.
std::uint32_t Gradient(int x, int y) { return static_cast<std::uint32_t>((x * 9 & 0xFF) << 16 | (y * 13 & 0xFF) << 8 | 0x40); }
// A checkerboard of 4 x 4 blocks in two colours, unlike Gradient, so swapped or misplaced views
// change the pixels. For example, (5, 0) gives 5/4 + 0 = 1, which is odd, so 0x2060C0.
std::uint32_t Stripes(int x, int y) { return (x / 4 + y / 4) % 2 ? 0x2060C0u : 0xE0A020u; }

// False when either bitmap is null or their sizes differ; otherwise it compares the raw pixel
// memory at 4 bytes per pixel.
bool SamePixels(const draw::Bitmap* a, const draw::Bitmap* b) {
  return a != nullptr && b != nullptr && a->Width() == b->Width() && a->Height() == b->Height() &&
         std::memcmp(a->Pixels(), b->Pixels(), a->PixelCount() * 4) == 0;
}

class StereoFileTest : public ::testing::Test {
 protected:
  fixtures::TempFolder folder;
  // Initialised when the fixture is built, before the test body runs, so only bitmaps made by the
  // test count against it.
  std::size_t liveBefore = draw::LiveBitmapCount();
  void TearDown() override { EXPECT_EQ(draw::LiveBitmapCount(), liveBefore); }

  // The picture the program shows for the bytes written as a JPEG file.
  draw::OwnedBitmap AsJpegFile(const Bytes& jpeg, const std::string& name = "view.jpg") {
    // Wrapping the result in OwnedBitmap releases the decoded picture when the caller's temporary
    // dies, so it never shows in the TearDown count.
    return draw::OwnedBitmap(files::DecodePictureFile(folder.Write(name, jpeg), kWhite));
  }
  files::StereoLoad Load(const Bytes& file, const std::string& name) {
    // The file is written under the given name because the extension takes part in recognition, as
    // with ".MPO" and ".jps" below.
    return files::LoadStereoFile(folder.Write(name, file), kWhite);
  }
};

// ------------------------------------------------------ multi-picture files

Bytes LeftJpeg() { return fixtures::MakeJpeg(40, 24, Gradient); }

// Each MPO holds a representative first view, a small thumbnail and a third picture marked for
// disparity. The loader must skip the thumbnail and return the third picture as the second view,
// decoded pixel for pixel as its standalone JPEG would be, including orientation, CMYK and
// progressive cases.
TEST_F(StereoFileTest, MpoViewsAreTheSamePicturesAsTheirJpegsInFilesOfTheirOwn) {
  fixtures::JpegOptions turned;
  turned.exifOrientation = 6;
  fixtures::JpegOptions inks;
  inks.cmyk = true;
  fixtures::JpegOptions subsampled;
  subsampled.fullChroma = false;
  subsampled.progressive = true;
  const struct {
    const char* what;
    bool bigEndian;
    fixtures::JpegOptions second;
  } cases[] = {
      {"big-endian index", true, {}},
      {"little-endian index", false, {}},
      {"second view turned by its Exif orientation", true, turned},
      {"second view in inks, drawn the general way", false, inks},
      {"second view progressive and subsampled", true, subsampled},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes right = fixtures::MakeJpeg(40, 24, Stripes, c.second);
    fixtures::MpoOptions options;
    options.bigEndian = c.bigEndian;
    const Bytes mpo = fixtures::MakeMpo({{LeftJpeg(), fixtures::kMpRepresentative | fixtures::kMpDisparity},
                                         {fixtures::MakeJpeg(8, 8, Gradient), fixtures::kMpLargeThumbnail},
                                         {right, fixtures::kMpDisparity}},
                                        options);
    // No name is passed, so the index inside the bytes alone marks the file as stereo.
    EXPECT_TRUE(files::IsStereoFile(Span(mpo)));
    const files::StereoLoad load = Load(mpo, "pair.MPO");
    ASSERT_EQ(load.status, StereoStatus::kPair);
    // The first view is the MPO's own first JPEG, index segment included.
    EXPECT_TRUE(SamePixels(load.pair.first.get(), AsJpegFile(LeftJpeg()).get()));
    EXPECT_TRUE(SamePixels(load.pair.second.get(), AsJpegFile(right).get()));
  }
}

// Index entries that are thumbnails or of undefined type do not count as views. With fewer than
// two full-size pictures, even a ".mpo" name is not claimed as stereo, and the load gives only the
// first picture.
TEST_F(StereoFileTest, AnMpoWithoutTwoFullSizePicturesOpensAsItsFirstPicture) {
  const Bytes thumb = fixtures::MakeJpeg(8, 8, Stripes);
  const struct {
    const char* what;
    std::vector<MpoPicture> pictures;
  } cases[] = {
      {"primary and large thumbnails", {{LeftJpeg(), fixtures::kMpBaselinePrimary}, {thumb, fixtures::kMpLargeThumbnail},
                                        {thumb, fixtures::kMpLargeThumbnail}}},
      {"primary and gain map", {{LeftJpeg(), fixtures::kMpBaselinePrimary}, {thumb, fixtures::kMpUndefined}}},
      {"a lone picture", {{LeftJpeg(), fixtures::kMpBaselinePrimary}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes mpo = fixtures::MakeMpo(c.pictures);
    EXPECT_FALSE(files::IsStereoFile(Span(mpo), "photo.mpo"));
    const files::StereoLoad load = Load(mpo, "photo.mpo");
    ASSERT_EQ(load.status, StereoStatus::kSinglePicture);
    EXPECT_TRUE(SamePixels(load.pair.first.get(), AsJpegFile(LeftJpeg()).get()));
    EXPECT_EQ(load.pair.second, nullptr);
    // Under a JPEG name the ordinary loader sees the same first picture.
    EXPECT_TRUE(SamePixels(AsJpegFile(mpo, "photo.jpg").get(), load.pair.first.get()));
  }
}

// The index entries are edited after the file is built. Recognition still claims every file, but
// loading must end in kFailed rather than fall back to a single picture.
TEST_F(StereoFileTest, HostileMpoFilesAreRefused) {
  const Bytes left = LeftJpeg();
  const Bytes right = fixtures::MakeJpeg(40, 24, Stripes);
  const Bytes thumb = fixtures::MakeJpeg(8, 8, Stripes);
  using Entries = std::vector<MpoEntry>;
  const struct {
    const char* what;
    std::function<void(Entries&)> tamper;
    Bytes second;
    int thumbnails;
  } cases[] = {
      {"untouched (accepted)", nullptr, right, 0},
      {"offset past the end", [](Entries& e) { e[1].offset = 0x7FFFFFF0; }, right, 0},
      {"size past the end", [](Entries& e) { e[1].size += 1; }, right, 0},
      {"first picture's size past the end", [](Entries& e) { e[0].size = 0xFFFFFFFF; }, right, 0},
      {"first picture reaching into the second", [](Entries& e) { e[0].size += 16; }, right, 0},
      {"a thumbnail inside the second picture", [](Entries& e) { e[2].offset = e[1].offset + 16, e[2].size = 16; }, right, 1},
      {"two entries for the same bytes", [](Entries& e) { e[2] = e[1]; }, right, 1},
      {"first entry with an offset", [](Entries& e) { e[0].offset = 4; }, right, 0},
      {"empty entry", [](Entries& e) { e[2].size = 0; }, right, 1},
      {"dependent pictures in a loop", [](Entries& e) { e[1].depends[0] = 3; e[2].depends[1] = 2; }, right, 1},
      {"a picture depending on itself", [](Entries& e) { e[0].depends[0] = 1; }, right, 0},
      {"dependent number past the list", [](Entries& e) { e[0].depends[1] = 9; }, right, 0},
      {"second picture is no JPEG", nullptr, fixtures::MakeBmp24(40, 24, Gradient), 0},
      {"seventeen entries", nullptr, right, 15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<MpoPicture> pictures = {{left, fixtures::kMpRepresentative | fixtures::kMpBaselinePrimary},
                                        {c.second, fixtures::kMpDisparity}};
    // The thumbnails give the tamper lambdas an entry at index 2 to write. In the last case, the
    // two views plus 15 thumbnails make seventeen entries.
    for (int i = 0; i < c.thumbnails; ++i) pictures.push_back({thumb, fixtures::kMpLargeThumbnail});
    fixtures::MpoOptions options;
    options.tamper = c.tamper;
    const Bytes mpo = fixtures::MakeMpo(pictures, options);
    // Only the first case passes all three conditions; the non-JPEG case fails on its second
    // picture, so it is expected to be refused.
    const bool accepted = c.tamper == nullptr && c.thumbnails == 0 && c.second == right;
    EXPECT_TRUE(files::IsStereoFile(Span(mpo)));
    EXPECT_EQ(Load(mpo, "hostile.mpo").status, accepted ? StereoStatus::kPair : StereoStatus::kFailed);
  }
}

// Plain JPEG and BMP files, and a ".jps" name over BMP content, load as kNotStereo. A file never
// written loads as kFailed, and no case yields a first view.
TEST_F(StereoFileTest, FilesWithoutStereoContentAreLeftToTheOrdinaryLoader) {
  const struct {
    const char* name;
    Bytes content;
    StereoStatus status;
  } cases[] = {
      {"plain.jpg", LeftJpeg(), StereoStatus::kNotStereo},
      {"picture.bmp", fixtures::MakeBmp24(4, 4, Gradient), StereoStatus::kNotStereo},
      {"pair.jps", fixtures::MakeBmp24(4, 4, Gradient), StereoStatus::kNotStereo},  // no JPEG content
      {"missing", {}, StereoStatus::kFailed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(files::IsStereoFile(Span(c.content), c.name));
    // For the empty case only a path inside the folder is formed and nothing is written, so the
    // loader meets a missing file.
    const std::string path = c.content.empty() ? folder / c.name : folder.Write(c.name, c.content);
    const files::StereoLoad load = files::LoadStereoFile(path, kWhite);
    EXPECT_EQ(load.status, c.status);
    EXPECT_EQ(load.pair.first, nullptr);
  }
}

// ------------------------------------------------------- side-by-side files

constexpr std::uint32_t kRed = 0xE02020, kBlue = 0x2020E0;

// Two flat views in the halves of one picture, the left eye's red.
Bytes TwoViews(int width, int height, bool across, bool leftFirst) {
  // The left eye's view is always red; when leftFirst is false, the blue right view fills the
  // first half instead.
  const std::uint32_t first = leftFirst ? kRed : kBlue, second = leftFirst ? kBlue : kRed;
  return fixtures::MakeJpeg(width, height, [=](int x, int y) {
    // Halves split across the width or down the height; for example, width 48 puts columns 0 to 23
    // in the first half.
    return (across ? x < width / 2 : y < height / 2) ? first : second;
  });
}

// Compares the low three bytes channel by channel, allowing a difference of 6 for JPEG loss; the
// fourth byte is ignored.
bool Near(std::uint32_t a, std::uint32_t b) {
  for (int shift = 0; shift <= 16; shift += 8) {
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 6) return false;
  }
  return true;
}

// With no descriptor, a JPS name means cross-eyed side by side, with the right view on the left. A
// descriptor picks the layout, the order, and half-size flags that stretch views back: a 48 x 16
// picture gives two 48 x 16 views. Flat or anaglyph pictures load whole, while interleaved rows
// and a 47-wide picture fail.
TEST_F(StereoFileTest, JpsLayoutComesFromItsDescriptorOrIsCrossEyedSideBySide) {
  using namespace fixtures;
  constexpr std::int64_t kNone = -1;
  const struct {
    const char* what;
    const char* name;
    Bytes picture;
    std::int64_t descriptor;
    StereoStatus status;
    int viewWidth, viewHeight;
  } cases[] = {
      {"no descriptor: right view on the left", "pair.JPS", TwoViews(48, 16, true, false), kNone, StereoStatus::kPair, 24, 16},
      {"parallel side by side", "pair.jpg", TwoViews(48, 16, true, true),
       JpsDescriptor(kJpsStereo, kJpsSideBySide, kJpsLeftFirst), StereoStatus::kPair, 24, 16},
      {"cross-eyed side by side", "pair.jpg", TwoViews(48, 16, true, false),
       JpsDescriptor(kJpsStereo, kJpsSideBySide, 0), StereoStatus::kPair, 24, 16},
      {"over and under, left on top", "pair.jps", TwoViews(16, 32, false, true),
       JpsDescriptor(kJpsStereo, kJpsOverUnder, kJpsLeftFirst), StereoStatus::kPair, 16, 16},
      {"over and under, right on top", "pair.jps", TwoViews(16, 32, false, false),
       JpsDescriptor(kJpsStereo, kJpsOverUnder, 0), StereoStatus::kPair, 16, 16},
      {"half-width views stretched back", "pair.jps", TwoViews(48, 16, true, true),
       JpsDescriptor(kJpsStereo, kJpsSideBySide, kJpsLeftFirst | kJpsHalfWidth), StereoStatus::kPair, 48, 16},
      {"half-height views stretched back", "pair.jps", TwoViews(16, 32, false, true),
       JpsDescriptor(kJpsStereo, kJpsOverUnder, kJpsLeftFirst | kJpsHalfHeight), StereoStatus::kPair, 16, 32},
      {"marked flat", "pair.jps", TwoViews(48, 16, true, true), JpsDescriptor(kJpsMono, 0, 0),
       StereoStatus::kSinglePicture, 48, 16},
      {"already an anaglyph", "pair.jps", TwoViews(48, 16, true, true), JpsDescriptor(kJpsStereo, kJpsAnaglyph, 0),
       StereoStatus::kSinglePicture, 48, 16},
      {"interleaved rows", "pair.jps", TwoViews(48, 16, true, true), JpsDescriptor(kJpsStereo, kJpsInterleaved, 0),
       StereoStatus::kFailed, 0, 0},
      {"halves that do not divide evenly", "pair.jps", TwoViews(47, 16, true, false), kNone, StereoStatus::kFailed, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // kNone adds no descriptor; any other value is inserted into the picture's bytes as the
    // descriptor.
    const Bytes file = c.descriptor == kNone ? c.picture
                                             : WithJpsDescriptor(c.picture, static_cast<std::uint32_t>(c.descriptor));
    // Failing cases are still claimed as stereo; only pictures marked flat or anaglyph are left
    // unclaimed.
    EXPECT_EQ(files::IsStereoFile(Span(file), c.name), c.status != StereoStatus::kSinglePicture);
    const files::StereoLoad load = Load(file, c.name);
    ASSERT_EQ(load.status, c.status);
    if (c.status == StereoStatus::kFailed) continue;
    const draw::Bitmap* first = load.pair.first.get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Width(), c.viewWidth);
    EXPECT_EQ(first->Height(), c.viewHeight);
    // A single picture is the whole file, exactly as the ordinary decoder shows it.
    if (c.status == StereoStatus::kSinglePicture) {
      EXPECT_TRUE(SamePixels(first, AsJpegFile(file).get()));
      continue;
    }
    const draw::Bitmap* second = load.pair.second.get();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Width(), c.viewWidth);
    EXPECT_EQ(second->Height(), c.viewHeight);
    // Known before decoding, for the memory a job needs.
    const std::optional<files::StereoViewSizes> declared = files::DeclaredStereoViews(Span(file), c.name);
    ASSERT_TRUE(declared.has_value());
    EXPECT_EQ(declared->first.width, c.viewWidth);
    EXPECT_EQ(declared->second.height, c.viewHeight);
    // Away from the seam, where the compression blurs the two colours.
    for (const auto& [x, y] : {std::pair{2, 2}, std::pair{c.viewWidth - 3, c.viewHeight - 3}}) {
      // Whatever the order in the file, the first view must be the left eye's red and the second
      // the blue one. A 24 x 16 view is sampled at (2, 2) and (21, 13).
      EXPECT_TRUE(Near(first->Row(y)[x], kRed)) << std::hex << first->Row(y)[x];
      EXPECT_TRUE(Near(second->Row(y)[x], kBlue)) << std::hex << second->Row(y)[x];
    }
  }
}

// The descriptor alone, found inside a ".jpeg" file, makes it stereo. Being left-first, its views
// must match a plain side-by-side split of the decoded picture.
TEST_F(StereoFileTest, AJpsDescriptorOnAnotherNameStillMakesAStereoFile) {
  const Bytes file = fixtures::WithJpsDescriptor(TwoViews(48, 16, true, true),
                                                 fixtures::JpsDescriptor(fixtures::kJpsStereo, fixtures::kJpsSideBySide,
                                                                         fixtures::kJpsLeftFirst));
  EXPECT_TRUE(files::IsStereoFile(Span(file)));
  const files::StereoLoad load = Load(file, "holiday.jpeg");
  ASSERT_EQ(load.status, StereoStatus::kPair);
  // Cut from exactly the picture the JPEG file shows.
  const draw::OwnedBitmap whole = AsJpegFile(file);
  const files::StereoPair split = files::SplitStereoPicture(*whole, files::StereoSplit::kSideBySide);
  EXPECT_TRUE(SamePixels(load.pair.first.get(), split.first.get()));
  EXPECT_TRUE(SamePixels(load.pair.second.get(), split.second.get()));
}

// A file both stereo readers claim is read by the one that makes most of
// it: a multi-picture pair over a ".jps" name, a side-by-side picture over
// an index that lists one full-size picture. What is declared before
// decoding is what the load then gives.
TEST_F(StereoFileTest, AFileBothStereoReadersClaimIsReadByTheOneThatMakesMostOfIt) {
  const Bytes thumb = fixtures::MakeJpeg(8, 8, Stripes);
  // In the first case both MPO pictures are views, so the MPO reader wins and each view keeps the
  // full 48 width. In the second, the MPO index gives only one full-size picture, so the first
  // picture is read as a descriptor-less JPS and split into 24-wide halves.
  const struct {
    const char* what;
    Bytes file;
    int viewWidth, viewHeight;
  } cases[] = {
      {"a multi-picture pair named .jps",
       fixtures::MakeMpo({{TwoViews(48, 16, true, true), fixtures::kMpDisparity},
                          {TwoViews(48, 16, true, false), fixtures::kMpDisparity}}),
       48, 16},
      {"one full-size picture named .jps",
       fixtures::MakeMpo({{TwoViews(48, 16, true, false), fixtures::kMpBaselinePrimary},
                          {thumb, fixtures::kMpLargeThumbnail}}),
       24, 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(files::IsStereoFile(Span(c.file), "pair.jps"));
    const files::StereoLoad load = Load(c.file, "pair.jps");
    ASSERT_EQ(load.status, StereoStatus::kPair);
    EXPECT_EQ(load.pair.first->Width(), c.viewWidth);
    EXPECT_EQ(load.pair.second->Height(), c.viewHeight);
    const std::optional<files::StereoViewSizes> declared = files::DeclaredStereoViews(Span(c.file), "pair.jps");
    ASSERT_TRUE(declared.has_value());
    EXPECT_EQ(declared->first.width, c.viewWidth);
    EXPECT_EQ(declared->second.height, c.viewHeight);
  }
}

// ------------------------------------------------------------------ splits

// Every pixel tells where it was.
std::uint32_t Where(int x, int y) { return static_cast<std::uint32_t>(x << 12 | y); }

// Each BMP pixel holds x << 12 | y, so a view pixel must equal Where at its offset in the picture.
// For sbs-cross at 6 x 3, the first view's (0, 1) must be 0x3001. An odd width for a side-by-side
// split, or an odd height for over-under, gives no views.
TEST_F(StereoFileTest, SplitCutsAnyPictureIntoItsViews) {
  const struct {
    const char* name;
    int width, height;
    bool splits;
    int firstX, firstY, secondX, secondY;  // where each view starts in the picture
  } cases[] = {
      {"sbs", 6, 3, true, 0, 0, 3, 0},
      {"sbs-cross", 6, 3, true, 3, 0, 0, 0},
      {"ou", 3, 4, true, 0, 0, 0, 2},
      {"sbs", 5, 4, false, 0, 0, 0, 0},  // odd width
      {"sbs-cross", 7, 2, false, 0, 0, 0, 0},
      {"ou", 4, 3, false, 0, 0, 0, 0},   // odd height
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " " << c.width << "x" << c.height);
    // Value-initialised, and then set by the parser from the short names "sbs", "sbs-cross" and
    // "ou".
    files::StereoSplit split{};
    ASSERT_TRUE(files::ParseStereoSplit(c.name, split));
    // Through a bitmap file, as `--split` reads any picture.
    const std::string path = folder.Write("pair.bmp", fixtures::MakeBmp24(c.width, c.height, Where));
    const files::StereoPair pair = files::LoadSplitPicture(path, split, kWhite);
    ASSERT_EQ(pair.first != nullptr, c.splits);
    ASSERT_EQ(pair.second != nullptr, c.splits);
    if (!c.splits) continue;
    // Both side-by-side splits halve the width; only over-under halves the height.
    const bool across = split != files::StereoSplit::kOverUnder;
    for (const auto& [view, x0, y0] : {std::tuple{pair.first.get(), c.firstX, c.firstY},
                                       std::tuple{pair.second.get(), c.secondX, c.secondY}}) {
      // For example, sbs at 6 x 3 gives two 3 x 3 views, and ou at 3 x 4 gives two 3 x 2 views.
      ASSERT_EQ(view->Width(), across ? c.width / 2 : c.width);
      ASSERT_EQ(view->Height(), across ? c.height : c.height / 2);
      for (int y = 0; y < view->Height(); ++y)
        for (int x = 0; x < view->Width(); ++x) EXPECT_EQ(view->Row(y)[x], Where(x0 + x, y0 + y));
    }
  }
  files::StereoSplit split{};
  // Only the short names parse; a spelled-out name is refused.
  EXPECT_FALSE(files::ParseStereoSplit("side-by-side", split));
}

}  // namespace
