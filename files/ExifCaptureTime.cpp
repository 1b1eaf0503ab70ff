/*
 * Finds a JPEG's Exif APP1 segment, learns the byte order from its TIFF header, follows the first
 * directory's Exif pointer, and reads the original date and time there. TiffReader applies that
 * byte order to every offset read. FindField scans one directory's 12-byte entries for a tag and
 * returns where its value lies. The date text is checked field by field and turned into seconds
 * through a civil day count, then the sub-second digits add microseconds.
 */
#include "files/ExifCaptureTime.h"

#include <cstring>
#include <string_view>

#include "files/JpegSegments.h"

namespace files {
namespace {

constexpr std::uint32_t kExifDirectoryTag = 0x8769;
constexpr std::uint32_t kDateTimeOriginalTag = 0x9003;
constexpr std::uint32_t kSubSecTimeOriginalTag = 0x9291;
constexpr std::uint32_t kAsciiType = 2;
constexpr std::uint32_t kLongType = 4;

// Offsets count from the TIFF header. Each read reports through its bool whether it succeeded.
class TiffReader {
 public:
  TiffReader(ByteSpan s, bool little) : s_(s), little_(little) {}
  bool U16(std::size_t at, std::uint32_t& v) const { return little_ ? s_.U16LE(at, v) : s_.U16BE(at, v); }
  bool U32(std::size_t at, std::uint32_t& v) const { return little_ ? s_.U32LE(at, v) : s_.U32BE(at, v); }
  ByteSpan span() const { return s_; }

 private:
  ByteSpan s_;
  bool little_;
};

// A default-constructed value, with found false, stands for both an absent tag and an unreadable
// entry.
struct FieldValue {
  std::uint32_t type = 0;
  std::uint32_t count = 0;
  ByteSpan bytes;  // the value's bytes, inline or where the offset points
  bool found = false;
};

// The field with the tag in the directory at `ifd`.
FieldValue FindField(const TiffReader& r, std::uint32_t ifd, std::uint32_t tag) {
  std::uint32_t count = 0;
  if (!r.U16(ifd, count)) return {};
  for (std::uint32_t i = 0; i < count; ++i) {
    // Each entry holds the tag, type and count, then 4 bytes with the value or its offset; the
    // entry at i = 2 of a directory at 8 starts at 8 + 2 + 24 = 34.
    const std::size_t entry = std::size_t{ifd} + 2 + std::size_t{i} * 12;
    std::uint32_t t = 0, type = 0, n = 0;
    if (!r.U16(entry, t) || !r.U16(entry + 2, type) || !r.U32(entry + 4, n)) return {};
    if (t != tag) continue;
    FieldValue v{type, n, {}, true};
    // Only ASCII values are sized by their count; any other type is taken as 4 bytes, enough for
    // the single LONG pointer read here.
    const std::size_t size = type == kAsciiType ? n : std::size_t{4};
    if (size <= 4) {
      v.bytes = r.span().Sub(entry + 8, size);
    } else {
      std::uint32_t offset = 0;
      // Longer values lie at an offset from the TIFF header and must fit in the span whole.
      if (!r.U32(entry + 8, offset) || !r.span().Has(offset, size)) return {};
      v.bytes = r.span().Sub(offset, size);
    }
    return v;
  }
  return {};
}

std::string_view Text(const FieldValue& v) {
  std::string_view text(reinterpret_cast<const char*>(v.bytes.data()), v.bytes.size());
  // Exif text ends at its first NUL; without one, every byte is kept.
  const std::size_t end = text.find('\0');
  return end == std::string_view::npos ? text : text.substr(0, end);
}

bool Number(std::string_view text, std::size_t at, std::size_t digits, int& value) {
  if (at + digits > text.size()) return false;
  value = 0;
  for (std::size_t i = at; i < at + digits; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

// Days from 1970-01-01 to the date of the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(int year, int month, int day) {
  // Counting years from March puts the leap day last. For 1970-01-01: year 1969, era 4, yearOfEra
  // 369, dayOfYear 306, dayOfEra 135080, and 4 × 146097 + 135080 − 719468 = 0.
  year -= month <= 2;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t yearOfEra = year - era * 400;
  const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// "YYYY:MM:DD HH:MM:SS" as seconds from 1970.
std::optional<std::int64_t> ParseDateTime(std::string_view text) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (text.size() < 19 || text[4] != ':' || text[7] != ':' || text[10] != ' ' || text[13] != ':' || text[16] != ':' ||
      !Number(text, 0, 4, year) || !Number(text, 5, 2, month) || !Number(text, 8, 2, day) ||
      !Number(text, 11, 2, hour) || !Number(text, 14, 2, minute) || !Number(text, 17, 2, second)) {
    return std::nullopt;
  }
  // A second of 60 allows a leap second; DaysInMonth rejects a 31st of February; year 0 fails.
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 || minute > 59 ||
      second > 60) {
    return std::nullopt;
  }
  return DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

// The fraction of a second the digits give ("5": half a second), to the
// microsecond; 0 for none or anything but digits.
std::int64_t FractionMicroseconds(std::string_view digits) {
  std::int64_t micro = 0;
  // The first digit is worth 100000 µs, so "25" gives 250000; digits past the sixth add 0.
  std::int64_t scale = 100000;
  for (const char c : digits) {
    if (c == ' ') break;  // padded with blanks
    if (c < '0' || c > '9') return 0;
    micro += (c - '0') * scale;
    scale /= 10;
  }
  return micro;
}

}  // namespace

std::optional<std::int64_t> CaptureMicroseconds(ByteSpan jpeg) {
  const ByteSpan block = FindJpegSegment(jpeg, 0xE1, std::string_view("Exif\0\0", 6)).body;
  const ByteSpan tiff = block.Sub(6);
  std::uint32_t mark = 0, magic = 0, ifd0 = 0;
  // "II" marks little-endian, "MM" big-endian; reading big-endian only compares the two bytes.
  if (!tiff.U16BE(0, mark) || (mark != 0x4949 && mark != 0x4D4D)) return std::nullopt;
  const TiffReader r(tiff, mark == 0x4949);
  if (!r.U16(2, magic) || magic != 42 || !r.U32(4, ifd0)) return std::nullopt;
  const FieldValue pointer = FindField(r, ifd0, kExifDirectoryTag);
  std::uint32_t exifIfd = 0;
  // The pointer's inline bytes are reread in the file's byte order to give the Exif directory's
  // offset.
  if (!pointer.found || pointer.type != kLongType || !TiffReader(pointer.bytes, mark == 0x4949).U32(0, exifIfd)) {
    return std::nullopt;
  }
  const FieldValue original = FindField(r, exifIfd, kDateTimeOriginalTag);
  if (!original.found || original.type != kAsciiType) return std::nullopt;
  const std::optional<std::int64_t> seconds = ParseDateTime(Text(original));
  if (!seconds) return std::nullopt;
  const FieldValue subSeconds = FindField(r, exifIfd, kSubSecTimeOriginalTag);
  const std::int64_t fraction =
      subSeconds.found && subSeconds.type == kAsciiType ? FractionMicroseconds(Text(subSeconds)) : 0;
  // For example, 86401 seconds with fraction "5" gives 86401500000.
  return *seconds * 1000000 + fraction;
}

}  // namespace files
