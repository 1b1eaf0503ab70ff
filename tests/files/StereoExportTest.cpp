/*
 * Checks writing and reading stereo files. WriteStereoFile writes each export kind found by
 * FindStereoExportKind. The results are read back through LoadStereoFile, DecodePictureFile with
 * SplitStereoPicture, or by parsing the bytes directly: the MPF index in an APP2 segment, the JPS
 * descriptor, or the GIF frames through giflib. The fixture makes two 40x24 views whose colours
 * tell left from right and top from bottom. Its TearDown checks that the live bitmap count is back
 * where it started, so every test must release what it decodes. The last tests build files the way
 * other writers lay them out and check the refusal each one gets.
 */
#include <gtest/gtest.h>

#include <gif_lib.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string_view>

#include "draw/Bitmap.h"
#include "files/ByteSpan.h"
#include "files/ExifBlock.h"
#include "files/ExifRewrite.h"
#include "files/ExifOrientation.h"
#include "files/JpegSegments.h"
#include "files/JpsReader.h"
#include "files/MpoReader.h"
#include "files/MpoWriter.h"
#include "files/PictureFile.h"
#include "files/StereoExport.h"
#include "files/StereoFile.h"
#include "files/StereoLayout.h"
#include "res/StereoExportFilter.h"
#include "res/StereoRefusalText.h"
#include "support/PictureFixtures.h"
#include "support/StereoFixtures.h"
#include "support/TempFolder.h"

namespace {

using fixtures::Bytes;
constexpr draw::COLORREF kWhite = 0xFFFFFF;

// Builds a ByteSpan from the vector's data pointer and size, so the vector must stay alive while
// the span is used.
files::ByteSpan Span(const Bytes& b) { return files::ByteSpan(b.data(), b.size()); }

// Writes colour(x, y) at index y * w + x, which treats the pixel buffer as rows exactly w pixels
// apart with nothing between them.
draw::OwnedBitmap Picture(int w, int h, const std::function<std::uint32_t(int, int)>& colour) {
  draw::OwnedBitmap picture(draw::CreateBitmap(w, h));
  std::uint32_t* p = picture->MutablePixels();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) p[static_cast<std::size_t>(y) * w + x] = colour(x, y);
  }
  return picture;
}

// Two views that tell left from right and top from bottom.
std::uint32_t LeftScene(int x, int y) { return static_cast<std::uint32_t>((x * 5 & 0xFF) << 16 | (y * 7 & 0xFF) << 8 | 0x30); }
// Red is fixed at 0x20, green grows with x, and blue falls with y. For example, (10, 5) gives
// 0x20, 30 and 235, that is 0x201EEB. Over 24 rows, blue stays between 255 and 163.
std::uint32_t RightScene(int x, int y) { return static_cast<std::uint32_t>(0x20 << 16 | (x * 3 & 0xFF) << 8 | (255 - y * 4)); }

// Largest difference of any colour channel between two pictures of one
// size; 999 for different sizes.
int MaxDifference(const draw::Bitmap* a, const draw::Bitmap* b) {
  // 999 is larger than any channel difference can be (255), so a size mismatch fails both the
  // EXPECT_LE against kJpegError and the EXPECT_EQ against 0.
  if (a == nullptr || b == nullptr || a->Width() != b->Width() || a->Height() != b->Height()) return 999;
  int most = 0;
  for (std::size_t i = 0; i < a->PixelCount(); ++i) {
    // Shifts 0, 8 and 16 cover the three colour bytes; the top byte is never compared.
    for (int shift = 0; shift < 24; shift += 8) {
      most = std::max(most, std::abs(static_cast<int>((a->Pixels()[i] >> shift) & 0xFF) -
                                     static_cast<int>((b->Pixels()[i] >> shift) & 0xFF)));
    }
  }
  return most;
}

// Smooth views at quality 95 without subsampling come back this close.
constexpr int kJpegError = 6;

class StereoExportTest : public ::testing::Test {
 protected:
  fixtures::TempFolder folder;
  // Members are initialised in declaration order, so this count is taken before left and right are
  // created.
  std::size_t liveBefore = draw::LiveBitmapCount();
  draw::OwnedBitmap left = Picture(40, 24, LeftScene);
  draw::OwnedBitmap right = Picture(40, 24, RightScene);
  files::StereoViews views{*left, *right};

  // The views are reset before the count is compared, so a leak shows only for bitmaps the test
  // itself left alive.
  void TearDown() override {
    left.reset();
    right.reset();
    EXPECT_EQ(draw::LiveBitmapCount(), liveBefore);
  }
  // Looks up the kind by name and writes the fixture's views to `name` inside the temporary
  // folder. A failed write is recorded as a test failure, but the path is returned anyway.
  std::string Export(std::string_view kind, const std::string& name, const files::StereoWriteOptions& options = {}) {
    const files::StereoExportKind* found = files::FindStereoExportKind(kind);
    EXPECT_NE(found, nullptr) << kind;
    const std::string path = folder / name;
    EXPECT_TRUE(files::WriteStereoFile(*found, views, path, options).ok()) << kind;
    return path;
  }
};

// Big-endian reads in an MPF segment, offsets from its byte-order mark.
struct MpfSegment {
  // Starts at the byte-order mark, just after the four identifier bytes, and runs to the end of
  // the segment body.
  files::ByteSpan tiff;
  std::uint32_t U32(std::size_t at) const {
    std::uint32_t v = 0;
    // A read outside the span fails the test and yields 0.
    EXPECT_TRUE(tiff.U32BE(at, v));
    return v;
  }
  std::uint32_t U16(std::size_t at) const {
    std::uint32_t v = 0;
    EXPECT_TRUE(tiff.U16BE(at, v));
    return v;
  }
  // The value field of the tag in the directory at `ifd`; 0xDEAD when absent.
  std::uint32_t Field(std::size_t ifd, std::uint32_t tag, std::uint32_t* count = nullptr) const {
    // A directory is a 2-byte count followed by 12-byte entries: tag (2), type (2), count (4) and
    // value (4). Type 3 keeps its number in the first two bytes of the value field, so it is read
    // with U16. For example, entry 1 of a directory at offset 8 starts at 8 + 2 + 12 = 22.
    for (std::uint32_t i = 0, n = U16(ifd); i < n; ++i) {
      const std::size_t at = ifd + 2 + i * 12;
      if (U16(at) != tag) continue;
      if (count != nullptr) *count = U32(at + 4);
      return U16(at + 2) == 3 ? U16(at + 8) : U32(at + 8);
    }
    return 0xDEAD;
  }
  // The offset of the next directory follows the last entry, at ifd + 2 + 12n.
  std::size_t NextDirectory(std::size_t ifd) const { return U32(ifd + 2 + U16(ifd) * 12); }
};

MpfSegment MpfOf(files::ByteSpan jpeg) {
  // Finds the APP2 segment whose body begins with the identifier, including its NUL; Sub(4) skips
  // those four bytes.
  const files::ByteSpan body = files::FindJpegSegment(jpeg, 0xE2, std::string_view("MPF\0", 4)).body;
  return {body.Sub(4)};
}

TEST_F(StereoExportTest, MpoIsLaidOutAsStereoCamerasWriteItAndReadsBackToTheViews) {
  const Bytes file = fixtures::ReadAll(Export("mpo", "pair.mpo"));
  // The first picture must start at byte 0 and the second must end exactly at the end of the file,
  // with nothing after it.
  const files::MpoLayout layout = files::ReadMpoLayout(Span(file));
  ASSERT_EQ(layout.verdict, files::MpoVerdict::kStereoPair);
  EXPECT_EQ(layout.first.offset, 0u);
  EXPECT_EQ(layout.second.offset + layout.second.size, file.size());

  // The index: version, two pictures, the primary (representative) and the
  // disparity view, offsets from the mark; then the first view's attributes.
  const MpfSegment index = MpfOf(Span(file));
  // The mark must be the big-endian one, to match the BE reads that MpfSegment uses.
  ASSERT_EQ(index.U16(0), 0x4D4Du);
  // Bytes 4 to 7 after the mark hold the offset of the first directory, as in a TIFF header.
  const std::size_t ifd = index.U32(4);
  EXPECT_EQ(index.Field(ifd, 0xB000), 0x30313030u);  // "0100"
  EXPECT_EQ(index.Field(ifd, 0xB001), 2u);
  std::uint32_t listBytes = 0;
  // The count of this tag is a byte count. Two 16-byte entries make 32, and the second entry
  // starts at list + 16.
  const std::uint32_t list = index.Field(ifd, 0xB002, &listBytes);
  ASSERT_EQ(listBytes, 32u);
  // Each entry holds its attribute word at +0, its size at +4 and its offset at +8. For the second
  // entry these are +16, +20 and +24.
  EXPECT_EQ(index.U32(list), 0x20030000u);
  EXPECT_EQ(index.U32(list + 4), layout.first.size);
  EXPECT_EQ(index.U32(list + 16), 0x00020002u);
  EXPECT_EQ(index.U32(list + 20), layout.second.size);
  // MPF offsets count from the index's mark, so adding the mark's position in the file turns the
  // second entry's offset into a file offset.
  const std::size_t mark = static_cast<std::size_t>(index.tiff.data() - file.data());
  EXPECT_EQ(index.U32(list + 24) + mark, layout.second.offset);
  const std::size_t firstAttributes = index.NextDirectory(ifd);
  // The second picture carries an MPF segment of its own. Its first directory, at offset 4, holds
  // only that view's attributes.
  const MpfSegment second = MpfOf(Span(file).Sub(layout.second.offset));
  const struct {
    const char* what;
    MpfSegment segment;
    std::size_t ifd;
    std::uint32_t viewpoint;
  } views[] = {{"left view", index, firstAttributes, 1}, {"right view", second, second.U32(4), 2}};
  // The left view is viewpoint 1 and the right view is viewpoint 2; both name viewpoint 1 as the
  // base.
  for (const auto& v : views) {
    SCOPED_TRACE(v.what);
    EXPECT_EQ(v.segment.Field(v.ifd, 0xB101), v.viewpoint);  // its own number
    EXPECT_EQ(v.segment.Field(v.ifd, 0xB204), 1u);           // the base viewpoint
    EXPECT_NE(v.segment.Field(v.ifd, 0xB205), 0xDEADu);      // convergence angle
    EXPECT_NE(v.segment.Field(v.ifd, 0xB206), 0xDEADu);      // baseline length
  }

  // JPEG compression loses a little, so the views only need to come back within kJpegError.
  const files::StereoLoad load = files::LoadStereoFile(folder / "pair.mpo", kWhite);
  ASSERT_EQ(load.status, files::StereoStatus::kPair);
  EXPECT_LE(MaxDifference(load.pair.first.get(), left.get()), kJpegError);
  EXPECT_LE(MaxDifference(load.pair.second.get(), right.get()), kJpegError);
}

TEST_F(StereoExportTest, MpoKeepsTheFirstInputsExifMadeUpright) {
  fixtures::JpegOptions turned;
  turned.exifOrientation = 6;
  const Bytes input = fixtures::MakeJpeg(8, 8, LeftScene, turned);
  files::StereoWriteOptions options;
  // The Exif block is taken from a JPEG whose orientation is 6, so the export has to reset the
  // orientation.
  options.exif = files::PhotographExif(Span(input));
  ASSERT_FALSE(files::IsEmpty(options.exif));
  const Bytes file = fixtures::ReadAll(Export("mpo", "exif.mpo", options));
  const files::ByteSpan exif = files::FindJpegSegment(Span(file), 0xE1, std::string_view("Exif\0\0", 6)).body;
  // The written Exif says the picture is upright, and the load below matches the untouched left
  // view. Together these show the orientation tag was reset and the pixels were not turned.
  EXPECT_EQ(files::ExifOrientation(exif), 1);
  // Exif comes right after the start marker, the index after it.
  EXPECT_EQ(file[3], 0xE1);
  // The index segment must follow the Exif segment in the file, so its mark lies at a higher
  // address in the same buffer.
  EXPECT_GT(MpfOf(Span(file)).tiff.data(), exif.data());
  const files::StereoLoad load = files::LoadStereoFile(folder / "exif.mpo", kWhite);
  ASSERT_EQ(load.status, files::StereoStatus::kPair);
  EXPECT_LE(MaxDifference(load.pair.first.get(), left.get()), kJpegError);  // not turned again
}

TEST_F(StereoExportTest, JpsIsCrossEyedSideBySideWithADescriptorAndReadsBackToTheViews) {
  const std::string path = Export("jps", "pair.jps");
  const Bytes file = fixtures::ReadAll(path);
  ASSERT_TRUE(files::HasJpsDescriptor(Span(file)));
  const files::JpsLayout layout = files::ReadJpsLayout(Span(file));
  EXPECT_EQ(layout.verdict, files::JpsVerdict::kStereoPair);
  EXPECT_EQ(layout.split, files::StereoSplit::kSideBySideCross);
  EXPECT_FALSE(layout.halfWidth || layout.halfHeight);
  // Read under another name, the descriptor alone makes it a pair.
  for (const std::string& name : {path, folder.Write("pair.jpg", file)}) {
    // The JPS file is loaded under its own name and again as a .jpg copy, where only the
    // descriptor can mark it as a pair.
    const files::StereoLoad load = files::LoadStereoFile(name, kWhite);
    ASSERT_EQ(load.status, files::StereoStatus::kPair);
    EXPECT_LE(MaxDifference(load.pair.first.get(), left.get()), kJpegError);
    EXPECT_LE(MaxDifference(load.pair.second.get(), right.get()), kJpegError);
  }
}

TEST_F(StereoExportTest, LayoutsSplitBackIntoTheirViews) {
  const struct {
    const char* kind;
    files::StereoSplit split;
    int width, height;
  } cases[] = {
      {"sbs", files::StereoSplit::kSideBySide, 80, 24},
      {"sbs-cross", files::StereoSplit::kSideBySideCross, 80, 24},
      {"ou", files::StereoSplit::kOverUnder, 40, 48},
      {"sbs-half", files::StereoSplit::kSideBySide, 40, 24},
      {"sbs-cross-half", files::StereoSplit::kSideBySideCross, 40, 24},
      {"ou-half", files::StereoSplit::kOverUnder, 40, 24},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    // A bitmap file keeps every pixel: full-size views come back exactly.
    const std::string path = Export(c.kind, std::string(c.kind) + ".bmp");
    // Full layouts double the width (side by side) or the height (over-under). Half layouts keep
    // the size of one view, squeezing each view to half.
    const draw::OwnedBitmap whole(files::DecodePictureFile(path, kWhite));
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->Width(), c.width);
    EXPECT_EQ(whole->Height(), c.height);
    files::StereoPair pair = files::SplitStereoPicture(*whole, c.split);
    ASSERT_NE(pair.first, nullptr);
    const bool half = std::string_view(c.kind).ends_with("-half");
    if (!half) {
      EXPECT_EQ(MaxDifference(pair.first.get(), left.get()), 0);
      EXPECT_EQ(MaxDifference(pair.second.get(), right.get()), 0);
      continue;
    }
    // A squeezed pixel is the mean of the two it stands for.
    const bool across = c.split != files::StereoSplit::kOverUnder;
    // Each channel's mean rounds up. For example, 10 and 13 give (10 + 13 + 1) / 2 = 12.
    const auto mean = [&](const draw::Bitmap& view, int x, int y) {
      const std::uint32_t a = view.Row(y)[x];
      const std::uint32_t b = across ? view.Row(y)[x + 1] : view.Row(y + 1)[x];
      return (((a >> 16 & 0xFF) + (b >> 16 & 0xFF) + 1) / 2) << 16 | (((a >> 8 & 0xFF) + (b >> 8 & 0xFF) + 1) / 2) << 8 |
             (((a & 0xFF) + (b & 0xFF) + 1) / 2);
    };
    // At (7, 5), a side-by-side half view stands for the source pixels (14, 5) and (15, 5). An
    // over-under half view stands for (7, 10) and (7, 11). All of these are inside 40x24.
    const int x = 7, y = 5;
    // The top byte is masked off because the mean builds only the three colour bytes.
    EXPECT_EQ(pair.first->Row(y)[x] & 0xFFFFFF, mean(*left, across ? 2 * x : x, across ? y : 2 * y));
    EXPECT_EQ(pair.second->Row(y)[x] & 0xFFFFFF, mean(*right, across ? 2 * x : x, across ? y : 2 * y));
  }
}

TEST_F(StereoExportTest, WiggleIsALoopingTwoFrameGifWithOnePalette) {
  // Few colours, so the palette keeps them exactly.
  left = Picture(16, 8, [](int x, int) { return x < 8 ? 0xFF0000u : 0x00FF00u; });
  // Replacing left and right releases the fixture's views, so a new StereoViews is built from the
  // new pictures instead of reusing `views`.
  right = Picture(16, 8, [](int x, int) { return x < 6 ? 0xFF0000u : 0x0000FFu; });
  files::StereoViews few{*left, *right};
  // The path is given without an extension; the kind adds .gif, which is why the file is read from
  // path + ".gif".
  const std::string path = folder / "wiggle";  // the kind's suffix is added
  ASSERT_TRUE(files::WriteStereoFile(*files::FindStereoExportKind("wiggle"), few, path).ok());
  const Bytes file = fixtures::ReadAll(path + ".gif");
  ASSERT_GE(file.size(), 6u);
  // A GIF file holding frame delays and the loop extension needs the 89a header.
  EXPECT_EQ(std::string(file.begin(), file.begin() + 6), "GIF89a");

  int error = 0;
  GifFileType* gif = DGifOpenFileName((path + ".gif").c_str(), &error);
  ASSERT_NE(gif, nullptr);
  ASSERT_EQ(DGifSlurp(gif), GIF_OK);
  ASSERT_EQ(gif->ImageCount, 2);
  ASSERT_NE(gif->SColorMap, nullptr);
  bool loops = false;
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& frame = gif->SavedImages[i];
    // No frame has a colour map of its own; every index refers to the single global palette.
    EXPECT_EQ(frame.ImageDesc.ColorMap, nullptr);  // the shared palette
    GraphicsControlBlock control{};
    ASSERT_EQ(DGifSavedExtensionToGCB(gif, i, &control), GIF_OK);
    EXPECT_EQ(control.DelayTime, files::kWiggleFrameCentiseconds);
    // The file loops if any frame carries the application extension named NETSCAPE2.0.
    for (int e = 0; e < frame.ExtensionBlockCount; ++e) {
      const ExtensionBlock& block = frame.ExtensionBlocks[e];
      if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
          std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0) {
        loops = true;
      }
    }
    const draw::Bitmap& view = i == 0 ? *left : *right;
    // Columns 0, 7, 9 and 15 fall on both sides of each view's colour border, which is at x = 8 on
    // the left and x = 6 on the right.
    for (int x : {0, 7, 9, 15}) {
      const GifColorType c = gif->SColorMap->Colors[frame.RasterBits[x]];
      // RasterBits starts with row 0, so index x is that row's palette index at column x.
      EXPECT_EQ(static_cast<std::uint32_t>(c.Red << 16 | c.Green << 8 | c.Blue), view.Row(0)[x] & 0xFFFFFF);
    }
  }
  EXPECT_TRUE(loops);
  DGifCloseFile(gif, &error);
}

TEST_F(StereoExportTest, KindsComeFromOneTableForNamesSuffixesAndFilters) {
  EXPECT_EQ(files::StereoKindForName("out.MPO"), files::FindStereoExportKind("mpo"));
  EXPECT_EQ(files::StereoKindForName("dir.x/out.jps"), files::FindStereoExportKind("jps"));
  // A GIF or JPEG name is a 3D picture's save unless --export says otherwise.
  EXPECT_EQ(files::StereoKindForName("out.gif"), nullptr);
  // GIF and JPG names get no stereo kind from the name alone, unlike .MPO and .jps, which match
  // whatever their case or folder.
  EXPECT_EQ(files::StereoKindForName("out.jpg"), nullptr);
  EXPECT_EQ(files::FindStereoExportKind("side-by-side"), nullptr);
  const std::string filter = res::StereoExportDialogFilter();
  for (const files::StereoExportKind& kind : files::StereoExportKinds()) {
    // A kind without words of its own would show by its bare name.
    EXPECT_NE(res::StereoExportLabel(kind.name), kind.name);
    // Every kind must have its own label, and the dialog filter must show it.
    EXPECT_NE(filter.find(res::StereoExportLabel(kind.name)), std::string::npos) << kind.name;
    EXPECT_NE(files::StereoExportNames().find(kind.name), std::string::npos);
  }
  // The filter string must end with two bars.
  EXPECT_TRUE(filter.ends_with("||"));
  // The kind's suffix is appended and the folder part of the name is kept. The sbs kind saves as
  // .jpg.
  EXPECT_EQ(files::StereoSavedName(*files::FindStereoExportKind("mpo"), "out/pair"), "out/pair.mpo");
  EXPECT_EQ(files::StereoSavedName(*files::FindStereoExportKind("sbs"), "pair"), "pair.jpg");
}

TEST_F(StereoExportTest, RefusedExportsWriteNothingAndKeepTheOldFile) {
  const draw::OwnedBitmap smaller = Picture(20, 24, RightScene);
  // Views of 40x24 and 20x24 do not match, so the pair is refused with kNoPicture before any file
  // is touched.
  const files::StereoViews mismatched{*left, *smaller};
  const std::string kept = folder.Write("kept.mpo", {1, 2, 3});
  const struct {
    const char* what;
    const char* kind;
    std::string path;
    bool mismatched;
    files::SaveError error;
  } cases[] = {
      {"views of different sizes", "mpo", kept, true, files::SaveError::kNoPicture},
      {"a folder's name", "jps", folder.path() + "/", false, files::SaveError::kNotAFile},
      {"a layout under a name no encoder takes", "sbs", folder / "pair.xyz", false, files::SaveError::kNoEncoder},
      {"a folder that does not exist", "mpo", folder / "none/pair.mpo", false, files::SaveError::kWriteFailed},
  };
  // Every case must fail with the listed error and leave the folder as it was.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const files::SaveResult result =
        files::WriteStereoFile(*files::FindStereoExportKind(c.kind), c.mismatched ? mismatched : views, c.path);
    EXPECT_EQ(result.error, c.error);
  }
  EXPECT_EQ(fixtures::ReadAll(kept), (Bytes{1, 2, 3}));
  // Only kept.mpo remains afterwards: no temporary file and no created "none" folder.
  EXPECT_EQ(folder.List(), (std::vector<std::string>{"kept.mpo"}));
}

// ------------------------------------------- what other writers write

TEST_F(StereoExportTest, AnUndefinedTypedSecondViewOfTheFirstsSizeIsTheSecondView) {
  const Bytes first = fixtures::MakeJpeg(40, 24, LeftScene);
  fixtures::JpegOptions grey;
  grey.grayscale = true;
  // A gain map as HDR pictures carry it: the XMP of gain maps in its APP1.
  static const char kXmp[] = "http://ns.adobe.com/xap/1.0/\0<x:xmpmeta hdrgm:Version=\"1.0\"/>";
  Bytes gainMap = fixtures::MakeJpeg(40, 24, RightScene);
  // Inserts an APP1 marker right after the start marker. Its two-byte big-endian length is the
  // payload plus the two length bytes. The high byte can be 0 because the payload is under 254
  // bytes.
  gainMap.insert(gainMap.begin() + 2, {0xFF, 0xE1, 0, static_cast<std::uint8_t>(sizeof kXmp - 1 + 2)});
  // sizeof kXmp - 1 leaves out the NUL the literal adds at its end; the NUL inside the string is
  // kept. The payload goes in after the four marker and length bytes, at offset 6.
  gainMap.insert(gainMap.begin() + 6, kXmp, kXmp + sizeof kXmp - 1);
  const struct {
    const char* what;
    Bytes second;
    files::StereoStatus status;
  } cases[] = {
      {"a full-size view, as Pillow writes it", fixtures::MakeJpeg(40, 24, RightScene), files::StereoStatus::kPair},
      {"a smaller picture", fixtures::MakeJpeg(20, 12, RightScene), files::StereoStatus::kSinglePicture},
      {"a grey picture of the same size", fixtures::MakeJpeg(40, 24, RightScene, grey),
       files::StereoStatus::kSinglePicture},
      {"a gain map of the same size", gainMap, files::StereoStatus::kSinglePicture},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fixtures::MpoOptions littleEndian;
    littleEndian.bigEndian = false;
    // The index is little-endian and the second picture's type is undefined. Only a same-size
    // colour picture without the gain-map XMP is taken as the second view.
    const Bytes mpo = fixtures::MakeMpo({{first, fixtures::kMpBaselinePrimary}, {c.second, fixtures::kMpUndefined}},
                                        littleEndian);
    const files::StereoLoad load = files::LoadStereoFile(folder.Write("pillow.mpo", mpo), kWhite);
    ASSERT_EQ(load.status, c.status);
    // Each case that is not a pair must give the one-full-size-picture refusal.
    if (c.status != files::StereoStatus::kPair) {
      EXPECT_EQ(load.refusal, files::StereoRefusal::kOneFullSizePicture);
      continue;
    }
    EXPECT_LE(MaxDifference(load.pair.first.get(), left.get()), kJpegError);
    EXPECT_LE(MaxDifference(load.pair.second.get(), right.get()), kJpegError);
  }
}

TEST_F(StereoExportTest, AFileWithoutAPairSaysWhy) {
  using namespace fixtures;
  const Bytes jpeg = MakeJpeg(40, 24, LeftScene);
  const Bytes thumb = MakeJpeg(8, 8, LeftScene);
  // Each file comes with the general refusal it should get and, for broken MPO indexes, the
  // MPO-specific one. An offset beyond the file gives kOutsideFile, and entry 0 depending on entry
  // 1 gives kLoop. A 47-pixel width cannot split into two equal halves.
  const struct {
    const char* what;
    const char* name;
    Bytes file;
    files::StereoRefusal refusal;
    files::MpoRefusal mpo;
  } cases[] = {
      {"a bitmap", "a.mpo", MakeBmp24(4, 4, LeftScene), files::StereoRefusal::kNotJpeg, files::MpoRefusal::kNone},
      {"a plain JPEG", "a.jpg", jpeg, files::StereoRefusal::kNoStereoContent, files::MpoRefusal::kNone},
      {"primary and thumbnail", "a.mpo", MakeMpo({{jpeg, kMpBaselinePrimary}, {thumb, kMpLargeThumbnail}}),
       files::StereoRefusal::kOneFullSizePicture, files::MpoRefusal::kNone},
      {"an entry past the end", "a.mpo",
       MakeMpo({{jpeg, kMpBaselinePrimary}, {jpeg, kMpDisparity}},
               {true, [](std::vector<MpoEntry>& e) { e[1].offset = 0x7FFFFFF0; }}),
       files::StereoRefusal::kBadIndex, files::MpoRefusal::kOutsideFile},
      {"entries in a loop", "a.mpo",
       MakeMpo({{jpeg, kMpBaselinePrimary}, {jpeg, kMpDisparity}},
               {true, [](std::vector<MpoEntry>& e) { e[0].depends[0] = 1; }}),
       files::StereoRefusal::kBadIndex, files::MpoRefusal::kLoop},
      {"marked flat", "a.jps", WithJpsDescriptor(MakeJpeg(48, 16, LeftScene), JpsDescriptor(kJpsMono, 0, 0)),
       files::StereoRefusal::kMarkedFlat, files::MpoRefusal::kNone},
      {"interleaved rows", "a.jps",
       WithJpsDescriptor(MakeJpeg(48, 16, LeftScene), JpsDescriptor(kJpsStereo, kJpsInterleaved, 0)),
       files::StereoRefusal::kBadDescriptor, files::MpoRefusal::kNone},
      {"odd halves", "a.jps", MakeJpeg(47, 16, LeftScene), files::StereoRefusal::kUnevenHalves,
       files::MpoRefusal::kNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each file is written under its case's name, so the extension (.mpo, .jpg or .jps) is part of
    // what the load sees.
    const files::StereoLoad load = files::LoadStereoFile(folder.Write(c.name, c.file), kWhite);
    EXPECT_NE(load.status, files::StereoStatus::kPair);
    EXPECT_EQ(load.refusal, c.refusal);
    EXPECT_EQ(load.mpo, c.mpo);
    EXPECT_STRNE(res::StereoRefusalText(load.refusal), "");
  }
}

}  // namespace
