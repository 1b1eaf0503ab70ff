#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "files/ExifCaptureTime.h"
#include "support/PictureFixtures.h"

namespace {

using fixtures::Bytes;

// A JPEG file whose Exif block (little-endian) holds DateTimeOriginal and,
// when given, SubSecTimeOriginal, in a directory IFD0 points to.
Bytes WithCaptureTime(const std::string& dateTime, const std::string& subSeconds, std::uint32_t exifPointer = 26) {
  Bytes tiff = {'I', 'I', 42, 0, 8, 0, 0, 0};
  const auto u16 = [&tiff](std::uint32_t v) { tiff.push_back(v & 0xFF), tiff.push_back(v >> 8 & 0xFF); };
  const auto u32 = [&](std::uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
  u16(1);  // IFD0: the Exif directory's pointer
  u16(0x8769), u16(4), u32(1), u32(exifPointer);
  u32(0);
  // The Exif directory at 26: two ASCII fields, values after it.
  const std::uint32_t values = 26 + 2 + 2 * 12 + 4;
  u16(2);
  u16(0x9003), u16(2), u32(static_cast<std::uint32_t>(dateTime.size() + 1)), u32(values);
  Bytes sub(subSeconds.begin(), subSeconds.end());
  sub.resize(4, 0);
  u16(0x9291), u16(2), u32(static_cast<std::uint32_t>(subSeconds.size() + 1));
  tiff.insert(tiff.end(), sub.begin(), sub.begin() + 4);
  u32(0);
  tiff.insert(tiff.end(), dateTime.begin(), dateTime.end());
  tiff.push_back(0);
  Bytes block(6 + tiff.size(), 0);
  std::copy_n("Exif", 4, block.begin());
  std::copy(tiff.begin(), tiff.end(), block.begin() + 6);
  const Bytes jpeg = fixtures::MakeJpeg(4, 4, [](int, int) { return 0x808080u; });
  Bytes file(6);
  file[0] = 0xFF, file[1] = 0xD8, file[2] = 0xFF, file[3] = 0xE1;
  file[4] = static_cast<std::uint8_t>((block.size() + 2) >> 8);
  file[5] = static_cast<std::uint8_t>(block.size() + 2);
  file.reserve(file.size() + block.size() + jpeg.size());
  file.insert(file.end(), block.begin(), block.end());
  file.insert(file.end(), jpeg.begin() + 2, jpeg.end());
  return file;
}

std::optional<std::int64_t> Read(const Bytes& b) { return files::CaptureMicroseconds(files::ByteSpan(b.data(), b.size())); }

TEST(ExifCaptureTimeTest, DateTimeOriginalWithItsFraction) {
  // 2024-02-29 13:45:07 is 1709214307 s after 1970.
  constexpr std::int64_t kBase = 1709214307LL * 1000000;
  const struct {
    const char* dateTime;
    const char* subSeconds;
    std::optional<std::int64_t> expected;
  } cases[] = {
      {"2024:02:29 13:45:07", "", kBase},
      {"2024:02:29 13:45:07", "5", kBase + 500000},
      {"2024:02:29 13:45:07", "045", kBase + 45000},
      {"2024:02:29 13:45:07", "12x", kBase},  // a fraction that is no number counts as none
      {"1969:12:31 23:59:59", "", -1000000},
      {"2023:02:29 13:45:07", "", std::nullopt},  // no leap day that year
      {"0000:00:00 00:00:00", "", std::nullopt},  // what cameras write for unknown
      {"    :  :     :  :  ", "", std::nullopt},
      {"2024-02-29 13:45:07", "", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.dateTime) + " / " + c.subSeconds);
    EXPECT_EQ(Read(WithCaptureTime(c.dateTime, c.subSeconds)), c.expected);
  }
}

TEST(ExifCaptureTimeTest, HostileOrMissingBlocksGiveNothing) {
  EXPECT_EQ(Read(fixtures::MakeJpeg(4, 4, [](int, int) { return 0u; })), std::nullopt);
  EXPECT_EQ(Read(WithCaptureTime("2024:02:29 13:45:07", "", 0x7FFFFFF0)), std::nullopt);  // pointer past the end
  const Bytes good = WithCaptureTime("2024:02:29 13:45:07", "5");
  // Every cut of the file, and every byte of the block set to 0xFF, reads
  // nothing or a time, never past the bytes (the sanitizer build checks).
  for (std::size_t cut = 0; cut < good.size(); cut += 3) Read(Bytes(good.begin(), good.begin() + cut));
  for (std::size_t at = 4; at < 90; ++at) {
    Bytes damaged = good;
    damaged[at] = 0xFF;
    Read(damaged);
  }
}

}  // namespace
