/*
 * Builds a TIFF-structured Exif block in either byte order at the fixed offsets of camera_exif.
 * Every field is written through small writers that put numbers, text or directory entries into a
 * zero-filled buffer. WrittenExif reads the Exif back out of a written JPEG, PNG or TIFF file
 * using the files library. FindField, FieldNumber and FieldText then let tests look into the
 * result.
 */
#include "support/ExifFixtures.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace fixtures {

Bytes MakeCameraExif(bool bigEndian) {
  using namespace camera_exif;
  // The buffer starts zero-filled, so every text gets a terminating zero without writing one.
  // Every directory except the primary one has a next-directory word of 0, which ends the chain.
  Bytes b(kSize, 0);
  // Writes the low bytes of v, most significant first for big-endian and least significant first
  // otherwise. For example, put(2, 42, 2) writes 00 2A for big-endian and 2A 00 for little-endian.
  const auto put = [&](std::size_t at, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) {
      const int shift = bigEndian ? 8 * (bytes - 1 - i) : 8 * i;
      b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> shift);
    }
  };
  const auto text = [&](std::size_t at, std::string_view s) {
    for (std::size_t i = 0; i < s.size(); ++i) b[at + i] = static_cast<std::uint8_t>(s[i]);
  };
  // A directory's entry: tag, type, count, then a value or an offset.
  const auto entry = [&](std::size_t dir, int i, std::uint32_t tag, std::uint32_t type, std::uint32_t count) {
    // Each entry is 12 bytes long and follows the directory's 2-byte count. The returned offset is
    // the 4-byte value field, which holds the value itself when it fits in 4 bytes.
    const std::size_t at = dir + 2 + static_cast<std::size_t>(i) * 12;
    put(at, tag, 2);
    put(at + 2, type, 2);
    put(at + 4, count, 4);
    return at + 8;
  };
  // The TIFF header: the byte-order mark, 42, then the first directory's offset (8).
  text(0, bigEndian ? "MM" : "II");
  put(2, 42, 2);
  put(4, kPrimary, 4);

  put(kPrimary, 5, 2);
  text(entry(kPrimary, 0, 0x010F, 2, 4), "Cam");
  put(entry(kPrimary, 1, 0x0111, 4, 1), kThumbnailDirectory + 30, 4);  // a strip offset into the source
  put(entry(kPrimary, 2, 0x0112, 3, 1), 6, 2);
  put(entry(kPrimary, 3, 0x8769, 4, 1), kExif, 4);
  put(entry(kPrimary, 4, 0x8825, 4, 1), kGps, 4);
  // The word after the primary directory's 5 entries points to the thumbnail directory, which
  // makes that directory IFD1.
  put(kPrimary + 2 + 5 * 12, kThumbnailDirectory, 4);  // IFD1 follows

  put(kExif, 4, 2);
  // ExposureTime is a rational, so it is stored at kExifValues as 1 then 250. The 20-byte date
  // string (19 characters plus a zero) starts 8 bytes later, followed by the 8-byte maker note.
  put(entry(kExif, 0, 0x829A, 5, 1), kExifValues, 4);
  put(entry(kExif, 1, 0x9003, 2, 20), kExifValues + 8, 4);
  put(entry(kExif, 2, 0x927C, 7, 8), kExifValues + 28, 4);
  put(entry(kExif, 3, 0xA002, 3, 1), 4000, 2);
  put(kExifValues, 1, 4);
  put(kExifValues + 4, 250, 4);
  text(kExifValues + 8, "2024:05:06 07:08:09");
  text(kExifValues + 28, "MAKERNOT");

  put(kGps, 2, 2);
  text(entry(kGps, 0, 0x0001, 2, 2), "N");
  // Three rationals (24 bytes) start at kGps + 30, just past the GPS directory's 2 entries and its
  // next-directory word.
  put(entry(kGps, 1, 0x0002, 5, 3), kGps + 30, 4);
  const std::uint32_t latitude[] = {35, 1, 40, 1, 1234, 100};
  for (int i = 0; i < 6; ++i) put(kGps + 30 + 4 * static_cast<std::size_t>(i), latitude[i], 4);

  put(kThumbnailDirectory, 2, 2);
  // The thumbnail's offset and its length of 4 both point at "THMB", the same bytes the primary
  // directory's strip offset refers to.
  put(entry(kThumbnailDirectory, 0, 0x0201, 4, 1), kThumbnailDirectory + 30, 4);
  put(entry(kThumbnailDirectory, 1, 0x0202, 4, 1), 4, 4);
  text(kThumbnailDirectory + 30, "THMB");
  return b;
}

std::optional<files::ExifDirectories> WrittenExif(const Bytes& file) {
  const files::ByteSpan bytes(file.data(), file.size());
  // Starts with the JPEG start-of-image marker. An empty result from PhotographExif counts as no
  // Exif.
  if (file.size() >= 2 && file[0] == 0xFF && file[1] == 0xD8) {
    const files::ExifDirectories d = files::PhotographExif(bytes);
    if (files::IsEmpty(d)) return std::nullopt;
    return d;
  }
  if (file.size() >= 8 && file[1] == 'P' && file[2] == 'N' && file[3] == 'G') {
    // Walks the PNG chunks from byte 8. Each chunk has a 4-byte big-endian length, a 4-byte type,
    // its data and a 4-byte CRC, so the next chunk starts 12 + length bytes later. The walk stops
    // when fewer than 12 bytes remain. Only the first eXIf chunk is read.
    for (std::size_t at = 8; at + 12 <= file.size();) {
      const std::uint32_t length = file[at] << 24 | file[at + 1] << 16 | file[at + 2] << 8 | file[at + 3];
      if (std::memcmp(file.data() + at + 4, "eXIf", 4) == 0) return files::ReadExifDirectories(bytes.Sub(at + 8, length));
      at += 12 + std::size_t{length};
    }
    return std::nullopt;
  }
  // A TIFF file always has its own directory: Exif is in the ones it points to.
  std::optional<files::ExifDirectories> tiff = files::ReadExifDirectories(bytes);
  // A failed parse returns nothing as it stands. A parsed file with neither an Exif nor a GPS
  // directory also returns nothing.
  if (tiff && tiff->exif.empty() && tiff->gps.empty()) return std::nullopt;
  return tiff;
}

// Returns the first field with that tag, or null when none has it.
const files::ExifField* FindField(const std::vector<files::ExifField>& fields, std::uint16_t tag) {
  const auto at = std::find_if(fields.begin(), fields.end(), [tag](const files::ExifField& f) { return f.tag == tag; });
  return at == fields.end() ? nullptr : &*at;
}

std::uint32_t FieldNumber(const files::ExifField* field, std::size_t n) {
  if (field == nullptr) return 0xDEADBEEF;
  // A SHORT takes 2 bytes and every other type takes 4, so for a rational n = 0 is the numerator
  // and n = 1 the denominator. Latitude's n = 4 is 1234. A missing field, or one too short for
  // element n, gives the same fixed number, so a test's comparison fails.
  const std::size_t size = field->type == 3 ? 2 : 4;
  if (field->value.size() < (n + 1) * size) return 0xDEADBEEF;
  std::uint32_t v = 0;
  // The bytes are put together least significant first.
  for (std::size_t i = 0; i < size; ++i) v |= std::uint32_t{field->value[n * size + i]} << (8 * i);
  return v;
}

std::string FieldText(const files::ExifField* field) {
  if (field == nullptr) return "(none)";
  // The text runs up to the first zero byte, or to the end of the value when there is none.
  return std::string(field->value.begin(), std::find(field->value.begin(), field->value.end(), 0));
}

}  // namespace fixtures
