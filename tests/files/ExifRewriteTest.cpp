/*
 * Tests that rewriting a camera's Exif block for a saved picture keeps its scene fields, sets the
 * orientation to upright and the pixel size to the saved one, and drops fields that point into the
 * source. Saved reads a fixture block, passes it through ForSavedPicture and ExifBlockBytes, and
 * reads the result back, so checks go by tag, not by byte. The hostile cases patch fixture offsets
 * in the block's own byte order, then require reading and rewriting to finish and to round-trip.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "files/ExifRewrite.h"
#include "support/ExifFixtures.h"

namespace {

using files::ExifDirectories;
using fixtures::Bytes;

// The span points into b's storage, so b must outlive it and must not grow while the span is used.
files::ByteSpan Span(const Bytes& b) { return {b.data(), b.size()}; }

using fixtures::FieldNumber;
using fixtures::FieldText;
using fixtures::FindField;

// The block a save writes, read back.
ExifDirectories Saved(const Bytes& camera, int width, int height) {
  // value() throws when a read fails, which fails the test instead of reading an empty result.
  const std::vector<std::uint8_t> block = files::ExifBlockBytes(
      files::ForSavedPicture(files::ReadExifDirectories(Span(camera)).value(), width, height));
  return files::ReadExifDirectories({block.data(), block.size()}).value();
}

TEST(ExifRewrite, KeepsTheSceneInEitherByteOrderUprightAtTheSavedSize) {
  for (const bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
    const ExifDirectories d = Saved(fixtures::MakeCameraExif(bigEndian), 1234, 567);
    EXPECT_EQ(FieldText(FindField(d.primary, 0x010F)), "Cam");
    EXPECT_EQ(FieldNumber(FindField(d.primary, 0x0112)), 1u);
    EXPECT_EQ(FieldText(FindField(d.exif, 0x9003)), "2024:05:06 07:08:09");
    EXPECT_EQ(FieldNumber(FindField(d.exif, 0x829A), 0), 1u);
    EXPECT_EQ(FieldNumber(FindField(d.exif, 0x829A), 1), 250u);
    EXPECT_EQ(FieldNumber(FindField(d.exif, 0xA002)), 1234u);
    EXPECT_EQ(FieldNumber(FindField(d.exif, 0xA003)), 567u);
    EXPECT_EQ(FindField(d.exif, 0xA002)->type, 4);  // LONG, whatever the source used
    EXPECT_EQ(FieldText(FindField(d.gps, 0x0001)), "N");
    EXPECT_EQ(FieldNumber(FindField(d.gps, 0x0002), 4), 1234u);
    EXPECT_EQ(FieldNumber(FindField(d.gps, 0x0002), 5), 100u);
    // Nothing that points into the source: strips, maker note.
    EXPECT_EQ(FindField(d.primary, 0x0111), nullptr);
    EXPECT_EQ(FindField(d.exif, 0x927C), nullptr);
  }
  // Both orders give the very same block.
  const auto block = [](bool bigEndian) {
    return files::SavedExifBlock(files::ReadExifDirectories(Span(fixtures::MakeCameraExif(bigEndian))).value(), 8, 8);
  };
  // Equal blocks mean the saved byte order does not depend on the source's order.
  EXPECT_EQ(block(false), block(true));
}

TEST(ExifRewrite, TheSavedBlockHasNoThumbnailDirectory) {
  const std::vector<std::uint8_t> block =
      files::SavedExifBlock(files::ReadExifDirectories(Span(fixtures::MakeCameraExif(true))).value(), 8, 8);
  ASSERT_GE(block.size(), 10u);
  // The count is read low byte first even though the source was big-endian, because the saved
  // block's order is fixed; bytes 5 then 0 mean 5 fields.
  const std::size_t fields = block[8] | block[9] << 8;
  std::uint32_t next = 1;
  // The next-directory offset follows the 2-byte count and 12 bytes per entry; starting at 1 means
  // a copy that changes nothing cannot pass.
  std::memcpy(&next, block.data() + 8 + 2 + 12 * fields, 4);
  EXPECT_EQ(next, 0u);
  const std::string bytes(block.begin(), block.end());
  EXPECT_EQ(bytes.find("THMB"), std::string::npos);
  EXPECT_EQ(bytes.find("MAKERNOT"), std::string::npos);
}

// Whatever the block holds, reading and rewriting it stays inside it and
// what is written reads back as written.
TEST(ExifRewrite, HostileBlocksNeverFault) {
  using namespace fixtures::camera_exif;
  struct Case {
    const char* what;
    std::size_t at;
    std::uint32_t value;
    int bytes;
  };
  // Offsets count a 2-byte entry count plus 12 bytes per entry: kPrimary + 2 + 3 * 12 + 8 is the
  // value field of the fourth primary entry.
  const Case cases[] = {
      {"primary directory count far too large", kPrimary, 0xFFFF, 2},
      {"Exif pointer to itself's directory", kPrimary + 2 + 3 * 12 + 8, kPrimary, 4},
      {"Exif pointer past the end", kPrimary + 2 + 3 * 12 + 8, 0xFFFFFFF0, 4},
      {"GPS pointer into the middle of an entry", kPrimary + 2 + 4 * 12 + 8, kExif + 5, 4},
      {"a rational count that overflows 32 bits", kExif + 2 + 4, 0x20000001, 4},
      {"a value offset past the end", kExif + 2 + 12 + 8, 0xFFFFFFFF, 4},
      {"first directory past the end", 4, 0x7FFFFFFF, 4},
      {"unknown type", kExif + 2 + 12 + 2, 0x00FF, 2},
  };
  for (const bool bigEndian : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      Bytes block = fixtures::MakeCameraExif(bigEndian);
      for (int i = 0; i < c.bytes; ++i) {
        // Big-endian writes the high byte first: with 4 bytes, i = 0 takes shift 24; little-endian
        // i = 0 takes shift 0.
        const int shift = bigEndian ? 8 * (c.bytes - 1 - i) : 8 * i;
        block[c.at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(c.value >> shift);
      }
      const std::optional<ExifDirectories> read = files::ReadExifDirectories(Span(block));
      // A damaged directory must not make the whole read fail.
      ASSERT_TRUE(read.has_value());
      const std::vector<std::uint8_t> saved = files::SavedExifBlock(*read, 4, 4);
      if (saved.empty()) continue;  // nothing left to keep
      const std::optional<ExifDirectories> again = files::ReadExifDirectories({saved.data(), saved.size()});
      ASSERT_TRUE(again.has_value());
      // Reading the saved block and writing it again must give the same bytes.
      EXPECT_EQ(files::ExifBlockBytes(*again), saved);
    }
    // Every truncation.
    const Bytes whole = fixtures::MakeCameraExif(bigEndian);
    for (std::size_t size = 0; size < whole.size(); ++size) {
      const std::optional<ExifDirectories> read = files::ReadExifDirectories({whole.data(), size});
      // A read succeeds exactly when the 8-byte header is all there.
      EXPECT_EQ(read.has_value(), size >= 8) << size;
      // The result is dropped: the call only has to finish.
      if (read) files::SavedExifBlock(*read, 4, 4);
    }
  }
}

}  // namespace
