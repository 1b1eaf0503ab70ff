// What a file's headers declare is what decoding gives, so that the limits
// and the memory a job needs are known before a pixel is decoded; and a
// stereo file's refusal names the one reason that applied.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "support/PictureFixtures.h"
#include "support/StereoFixtures.h"
#include "support/TempFolder.h"
#include "files/DeclaredSize.h"
#include "files/LoadPicture.h"
#include "files/PictureDecoder.h"
#include "files/StereoFile.h"

namespace {

using fixtures::Bytes;
using files::StereoRefusal;

files::ByteSpan Span(const Bytes& b) { return files::ByteSpan(b.data(), b.size()); }
// Alternates two colours in a checker of 4x4 squares. For x = 5, y = 2 the sum is (1 + 0) % 2 = 1,
// which gives 0x2060C0.
std::uint32_t Stripes(int x, int y) { return (x / 4 + y / 4) % 2 ? 0x2060C0u : 0xE0A020u; }

// For every sample file a reader takes, the declared size must equal the decoded one, allowing for
// a quarter turn. Each MPO view declares its own size. Bytes that are no picture, or a JPEG cut to
// 20 bytes, declare none.
TEST(DeclaredSize, IsTheSizeDecodingGives) {
  for (const auto& [name, bytes] : fixtures::SampleFiles()) {
    SCOPED_TRACE(name);
    const files::DecodedPicturePtr picture = files::DecodePicture(Span(bytes));
    if (!picture) continue;  // content only the bitmap reader takes by name
    const std::optional<files::PictureSize> declared = files::DeclaredPictureSize(Span(bytes));
    ASSERT_TRUE(declared.has_value());
    // A JPEG's orientation may turn it a quarter: the same pixels.
    const bool turned = declared->width != picture->Width();
    EXPECT_EQ(declared->width, turned ? picture->Height() : picture->Width());
    EXPECT_EQ(declared->height, turned ? picture->Width() : picture->Height());
  }
  const Bytes left = fixtures::MakeJpeg(40, 24, Stripes);
  const Bytes right = fixtures::MakeJpeg(36, 20, Stripes);
  // Views of different sizes, 40x24 and 36x20, show that each view's size comes from its own
  // headers.
  const Bytes mpo = fixtures::MakeMpo({{left, fixtures::kMpBaselinePrimary}, {right, fixtures::kMpDisparity}});
  const std::optional<files::StereoViewSizes> views = files::DeclaredStereoViews(Span(mpo));
  ASSERT_TRUE(views.has_value());
  EXPECT_EQ(views->first.Pixels(), 40 * 24);
  EXPECT_EQ(views->second.Pixels(), 36 * 20);
  EXPECT_FALSE(files::DeclaredPictureSize(Span(Bytes{'n', 'o', 'n', 'e'})).has_value());
  EXPECT_FALSE(files::DeclaredPictureSize(Span(Bytes(left.begin(), left.begin() + 20))).has_value());
}

// PNG, TIFF and WebP declare their size too, so that the limits and the
// memory check refuse them before a pixel is decoded.
TEST(DeclaredSize, PngTiffAndWebpAreKnownBeforeDecoding) {
  // Options for a TIFF written in the other byte order and compressed, so the size must be found
  // in either layout.
  fixtures::TiffOptions bigEndian;
  bigEndian.bigEndian = true;
  bigEndian.compression = 8;
  const struct {
    const char* name;
    Bytes bytes;
  } kFiles[] = {
      {"png", fixtures::MakePng(30, 20, Stripes)},
      {"tiff", fixtures::MakeTiff(30, 20, Stripes)},
      {"big-endian deflate tiff", fixtures::MakeTiff(30, 20, Stripes, bigEndian)},
      {"lossless webp", fixtures::MakeWebp(30, 20, Stripes, true)},
      {"lossy webp", fixtures::MakeWebp(30, 20, Stripes, false)},
  };
  for (const auto& file : kFiles) {
    SCOPED_TRACE(file.name);
    const std::optional<files::PictureSize> declared = files::DeclaredPictureSize(Span(file.bytes));
    ASSERT_TRUE(declared.has_value());
    EXPECT_EQ(declared->width, 30);
    EXPECT_EQ(declared->height, 20);
  }
  // A header that claims a giant picture over a few bytes is refused as
  // too large, not decoded into a gigabyte first and then called damaged.
  Bytes giant = fixtures::MakePng(30, 20, Stripes);
  // Overwrites the PNG IHDR width at bytes 16 to 19 with 65535 and the height at bytes 20 to 23
  // with 4096, both big-endian. That claims 65535 * 4096 = 268431360 pixels over a few bytes of
  // data.
  for (const auto& [at, value] : {std::pair{16, 65535u}, std::pair{20, 4096u}}) {
    for (int i = 0; i < 4; ++i) giant[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
  }
  fixtures::TempFolder folder;
  folder.Write("giant.png", giant);
  // LoadPicture must refuse on the declared size alone and still report that size.
  const files::LoadResult load = files::LoadPicture(folder / "giant.png", 0xFFFFFF, files::ReaderScope::kEveryReader);
  EXPECT_EQ(load.error, files::LoadError::kTooLarge);
  EXPECT_EQ(load.size.width, 65535);
}

TEST(StereoRefusal, NamesTheOneReasonThatApplied) {
  using Entries = std::vector<fixtures::MpoEntry>;
  fixtures::TempFolder folder;
  const Bytes left = fixtures::MakeJpeg(40, 24, Stripes);
  const Bytes thumb = fixtures::MakeJpeg(8, 8, Stripes);
  // Builds an MPO of a primary view and a disparity view, plus any number of 8x8 thumbnails. The
  // second view is left unless another file is given. tamper edits the index entries before they
  // are written.
  const auto mpo = [&](std::function<void(Entries&)> tamper, Bytes second = {}, int thumbnails = 0) {
    std::vector<fixtures::MpoPicture> pictures = {{left, fixtures::kMpBaselinePrimary},
                                                  {second.empty() ? left : second, fixtures::kMpDisparity}};
    for (int i = 0; i < thumbnails; ++i) pictures.push_back({thumb, fixtures::kMpLargeThumbnail});
    return fixtures::MakeMpo(pictures, {true, std::move(tamper)});
  };
  // Each case must fail with one stereo refusal. Index faults also name their MpoRefusal, and
  // every other case reports kNone. Seventeen entries means two views plus 15 thumbnails. The
  // limit of 40*24-1 = 959 pixels is one short of the 960-pixel view.
  const struct {
    const char* what;
    Bytes file;
    const char* name;
    std::int64_t maxPixels;
    StereoRefusal refusal;
    files::MpoRefusal mpo;
  } cases[] = {
      {"an index pointing outside", mpo([](Entries& e) { e[1].offset = 0x7FFFFFF0; }), "a.mpo", 1 << 20,
       StereoRefusal::kBadIndex, files::MpoRefusal::kOutsideFile},
      {"entries that overlap", mpo([](Entries& e) { e[2] = e[1]; }, {}, 1), "a.mpo", 1 << 20,
       StereoRefusal::kBadIndex, files::MpoRefusal::kOverlap},
      {"a loop", mpo([](Entries& e) { e[0].depends[0] = 1; }), "a.mpo", 1 << 20, StereoRefusal::kBadIndex,
       files::MpoRefusal::kLoop},
      {"seventeen entries", mpo(nullptr, {}, 15), "a.mpo", 1 << 20, StereoRefusal::kBadIndex,
       files::MpoRefusal::kTooManyEntries},
      {"a view that is no JPEG", mpo(nullptr, fixtures::MakeBmp24(8, 8, Stripes)), "a.mpo", 1 << 20,
       StereoRefusal::kBadIndex, files::MpoRefusal::kViewNotJpeg},
      {"views over the limit", mpo(nullptr), "a.mpo", 40 * 24 - 1, StereoRefusal::kViewTooLarge,
       files::MpoRefusal::kNone},
      {"halves that differ", fixtures::MakeJpeg(47, 16, Stripes), "a.jps", 1 << 20, StereoRefusal::kUnevenHalves,
       files::MpoRefusal::kNone},
      {"rows interleaved",
       fixtures::WithJpsDescriptor(left, fixtures::JpsDescriptor(fixtures::kJpsStereo, fixtures::kJpsInterleaved, 0)),
       "a.jps", 1 << 20, StereoRefusal::kBadDescriptor, files::MpoRefusal::kNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const files::StereoLoad load = files::LoadStereoFile(folder.Write(c.name, c.file), 0xFFFFFF, c.maxPixels);
    EXPECT_EQ(load.status, files::StereoStatus::kFailed);
    EXPECT_EQ(load.refusal, c.refusal);
    EXPECT_EQ(load.mpo, c.mpo);
    // Only the view-size refusal carries the size found and the limit applied.
    if (c.refusal == StereoRefusal::kViewTooLarge) {
      EXPECT_EQ(load.size.Pixels(), 40 * 24);
      EXPECT_EQ(load.limitPixels, c.maxPixels);
    }
  }

  // A file over the size any stereo file is read to (sparse: no disk).
  const std::string huge = folder.Write("huge.mpo", mpo(nullptr));
  // One byte over the 1 << 30 limit that the load reports below.
  constexpr off_t kOver = (off_t{1} << 30) + 1;
  ASSERT_EQ(truncate(huge.c_str(), kOver), 0);
  const files::StereoLoad load = files::LoadStereoFile(huge, 0xFFFFFF);
  EXPECT_EQ(load.refusal, StereoRefusal::kFileTooLarge);
  EXPECT_EQ(load.fileBytes, static_cast<std::uint64_t>(kOver));
  EXPECT_EQ(load.limitBytes, std::uint64_t{1} << 30);
}

}  // namespace
