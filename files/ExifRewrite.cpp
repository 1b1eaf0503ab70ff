#include "files/ExifRewrite.h"

#include <algorithm>
#include <span>
#include <array>
#include <string_view>

#include "files/ExifBlock.h"

namespace files {
namespace {

constexpr std::uint16_t kInteropPointerTag = 0xA005;
constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kPixelXTag = 0xA002;
constexpr std::uint16_t kPixelYTag = 0xA003;
constexpr std::uint16_t kShort = 3;
constexpr std::uint16_t kLong = 4;

// A camera writes a few dozen fields a directory; more is a hostile block.
constexpr std::uint32_t kMaxFields = 1000;

// Bytes of one value of each type (1 to 12) and of the pieces its byte
// order applies to (a rational is two 32-bit numbers).
struct TypeSize {
  std::uint8_t value;
  std::uint8_t piece;
};
constexpr std::array<TypeSize, 13> kTypeSizes = {{
    {0, 0}, {1, 1}, {1, 1}, {2, 2}, {4, 4}, {8, 4}, {1, 1}, {1, 1}, {2, 2}, {4, 4}, {8, 4}, {4, 4}, {8, 8},
}};

// Fields of the primary directory that describe the source file's pixels
// or point into it, its thumbnail's among them, and bulky blocks a save
// does not keep: XMP (it repeats the orientation) and the colour profile
// (the saved picture is sRGB).
constexpr std::uint16_t kDroppedPrimary[] = {
    0x0100, 0x0101, 0x0102, 0x0103, 0x0106, 0x0111, 0x0115, 0x0116, 0x0117, 0x011C, 0x0142,
    0x0143, 0x0144, 0x0145, 0x014A, 0x0201, 0x0202, 0x0211, 0x0212, 0x02BC, 0x8773, 0xEA1C,
};
// The maker note holds offsets of its own that no rewrite can follow;
// padding is room for an editor; the unique identifier is the source's.
constexpr std::uint16_t kDroppedExif[] = {0x927C, 0xA420, 0xEA1C, 0xEA1D};

class TiffReader {
 public:
  TiffReader(ByteSpan tiff, bool little) : tiff_(tiff), little_(little) {}
  bool U16(std::size_t at, std::uint32_t& v) const { return little_ ? tiff_.U16LE(at, v) : tiff_.U16BE(at, v); }
  bool U32(std::size_t at, std::uint32_t& v) const { return little_ ? tiff_.U32LE(at, v) : tiff_.U32BE(at, v); }

  // The fields of the directory at `at`; the pointers in `pointers` come
  // back through `targets` instead of as fields.
  std::vector<ExifField> Directory(std::uint32_t at, std::span<const std::uint16_t> pointers,
                                   std::span<std::uint32_t> targets) const {
    std::vector<ExifField> fields;
    std::uint32_t count = 0;
    if (at == 0 || !U16(at, count) || count > kMaxFields) return fields;
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::size_t entry = std::size_t{at} + 2 + std::size_t{i} * 12;
      std::uint32_t tag = 0, type = 0, n = 0;
      if (!U16(entry, tag) || !U16(entry + 2, type) || !U32(entry + 4, n)) break;
      const auto pointer = std::find(pointers.begin(), pointers.end(), tag);
      if (pointer != pointers.end()) {
        std::uint32_t target = 0;
        if (n == 1 && (type == kLong || type == 13) && U32(entry + 8, target))
          targets[static_cast<std::size_t>(pointer - pointers.begin())] = target;
        continue;
      }
      if (type == 0 || type >= kTypeSizes.size() || n == 0) continue;
      const TypeSize size = kTypeSizes[type];
      if (n > tiff_.size() / size.value) continue;  // cannot fit: the count lies
      const std::size_t bytes = std::size_t{n} * size.value;
      std::uint32_t valueAt = static_cast<std::uint32_t>(entry + 8);
      if (bytes > 4 && !U32(entry + 8, valueAt)) continue;
      if (!tiff_.Has(valueAt, bytes)) continue;
      ExifField field{static_cast<std::uint16_t>(tag), static_cast<std::uint16_t>(type), n, {}};
      field.value.assign(tiff_.data() + valueAt, tiff_.data() + valueAt + bytes);
      if (!little_ && size.piece > 1) {
        for (std::size_t p = 0; p < bytes; p += size.piece)
          std::reverse(field.value.begin() + static_cast<std::ptrdiff_t>(p),
                       field.value.begin() + static_cast<std::ptrdiff_t>(p + size.piece));
      }
      fields.push_back(std::move(field));
    }
    // Sorted by tag as readers expect, each tag once.
    std::stable_sort(fields.begin(), fields.end(), [](const ExifField& a, const ExifField& b) { return a.tag < b.tag; });
    fields.erase(std::unique(fields.begin(), fields.end(), [](const ExifField& a, const ExifField& b) { return a.tag == b.tag; }),
                 fields.end());
    return fields;
  }

 private:
  ByteSpan tiff_;
  bool little_;
};

template <std::size_t N>
void Drop(std::vector<ExifField>& fields, const std::uint16_t (&tags)[N]) {
  std::erase_if(fields, [&](const ExifField& f) { return std::find(std::begin(tags), std::end(tags), f.tag) != std::end(tags); });
}

ExifField NumberField(std::uint16_t tag, std::uint16_t type, std::uint32_t value) {
  ExifField field{tag, type, 1, {}};
  const std::size_t bytes = type == kShort ? 2 : 4;
  for (std::size_t i = 0; i < bytes; ++i) field.value.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  return field;
}

// Puts the field in, in tag order, replacing one with the same tag.
void Set(std::vector<ExifField>& fields, ExifField field) {
  const auto at = std::lower_bound(fields.begin(), fields.end(), field.tag,
                                   [](const ExifField& f, std::uint16_t tag) { return f.tag < tag; });
  if (at != fields.end() && at->tag == field.tag) {
    *at = std::move(field);
  } else {
    fields.insert(at, std::move(field));
  }
}

std::size_t Even(std::size_t n) { return n + (n & 1); }

// Bytes a directory takes with its values stored after it.
std::size_t DirectorySize(const std::vector<ExifField>& fields) {
  std::size_t size = 2 + fields.size() * 12 + 4;
  for (const ExifField& f : fields) {
    if (f.value.size() > 4) size += Even(f.value.size());
  }
  return size;
}

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// Appends the directory (no next one) and its values; `base` is the file
// offset of out's first byte.
void PutDirectory(std::vector<std::uint8_t>& out, std::uint32_t base, const std::vector<ExifField>& fields) {
  const std::size_t start = out.size();
  std::size_t values = start + 2 + fields.size() * 12 + 4;
  Put16(out, static_cast<std::uint32_t>(fields.size()));
  for (const ExifField& f : fields) {
    Put16(out, f.tag);
    Put16(out, f.type);
    Put32(out, f.count);
    if (f.value.size() <= 4) {
      out.insert(out.end(), f.value.begin(), f.value.end());
      out.insert(out.end(), 4 - f.value.size(), 0);
    } else {
      Put32(out, static_cast<std::uint32_t>(base + values));
      values += Even(f.value.size());
    }
  }
  Put32(out, 0);
  for (const ExifField& f : fields) {
    if (f.value.size() <= 4) continue;
    out.insert(out.end(), f.value.begin(), f.value.end());
    if (f.value.size() & 1) out.push_back(0);
  }
}

// The Exif directory with its interoperability pointer, then that
// directory, then GPS, from `base` on.
ExifSubDirectories LayOutSubDirectories(const ExifDirectories& d, std::uint32_t base) {
  ExifSubDirectories laid;
  std::vector<ExifField> exif = d.exif;
  const std::size_t exifSize = DirectorySize(exif) + (d.interop.empty() ? 0 : 12);
  if (!d.interop.empty()) Set(exif, NumberField(kInteropPointerTag, kLong, static_cast<std::uint32_t>(base + exifSize)));
  if (!exif.empty()) {
    laid.exifOffset = base;
    PutDirectory(laid.bytes, base, exif);
    if (!d.interop.empty()) PutDirectory(laid.bytes, base, d.interop);
  }
  if (!d.gps.empty()) {
    laid.gpsOffset = static_cast<std::uint32_t>(base + laid.bytes.size());
    PutDirectory(laid.bytes, base, d.gps);
  }
  return laid;
}

}  // namespace

std::optional<ExifDirectories> ReadExifDirectories(ByteSpan tiff) {
  std::uint32_t mark = 0, magic = 0, first = 0;
  if (!tiff.U16BE(0, mark) || (mark != 0x4949 && mark != 0x4D4D)) return std::nullopt;
  const TiffReader reader(tiff, mark == 0x4949);
  if (!reader.U16(2, magic) || magic != 42 || !reader.U32(4, first)) return std::nullopt;
  ExifDirectories d;
  constexpr std::uint16_t kPrimaryPointers[] = {kExifPointerTag, kGpsPointerTag};
  std::array<std::uint32_t, 2> sub{};
  d.primary = reader.Directory(first, kPrimaryPointers, sub);
  constexpr std::uint16_t kExifPointers[] = {kInteropPointerTag};
  std::array<std::uint32_t, 1> interop{};
  d.exif = reader.Directory(sub[0], kExifPointers, interop);
  d.gps = reader.Directory(sub[1], {}, {});
  d.interop = reader.Directory(interop[0], {}, {});
  return d;
}

ExifDirectories ForSavedPicture(ExifDirectories d, int width, int height) {
  Drop(d.primary, kDroppedPrimary);
  Drop(d.exif, kDroppedExif);
  Set(d.primary, NumberField(kOrientationTag, kShort, 1));
  Set(d.exif, NumberField(kPixelXTag, kLong, static_cast<std::uint32_t>(width)));
  Set(d.exif, NumberField(kPixelYTag, kLong, static_cast<std::uint32_t>(height)));
  return d;
}

bool IsEmpty(const ExifDirectories& d) {
  return d.primary.empty() && d.exif.empty() && d.gps.empty() && d.interop.empty();
}

std::vector<std::uint8_t> ExifBlockBytes(const ExifDirectories& d) {
  if (IsEmpty(d)) return {};
  std::vector<ExifField> primary = d.primary;
  // Placeholders first: the pointers' own entries change the primary
  // directory's size, which places what follows it.
  const bool hasExif = !d.exif.empty() || !d.interop.empty();
  if (hasExif) Set(primary, NumberField(kExifPointerTag, kLong, 0));
  if (!d.gps.empty()) Set(primary, NumberField(kGpsPointerTag, kLong, 0));
  constexpr std::uint32_t kFirst = 8;
  const ExifSubDirectories sub = LayOutSubDirectories(d, static_cast<std::uint32_t>(kFirst + DirectorySize(primary)));
  if (hasExif) Set(primary, NumberField(kExifPointerTag, kLong, sub.exifOffset));
  if (!d.gps.empty()) Set(primary, NumberField(kGpsPointerTag, kLong, sub.gpsOffset));
  std::vector<std::uint8_t> out = {'I', 'I', 42, 0, kFirst, 0, 0, 0};
  PutDirectory(out, 0, primary);
  out.insert(out.end(), sub.bytes.begin(), sub.bytes.end());
  return out;
}

ExifSubDirectories ExifSubDirectoryBytes(const ExifDirectories& d, std::uint32_t base) {
  return LayOutSubDirectories(d, base);
}

ExifDirectories PhotographExif(ByteSpan jpegFile) {
  const std::vector<std::uint8_t> block = ExifBlockOf(jpegFile);
  if (block.size() <= kExifSignature.size()) return {};
  return ReadExifDirectories(ByteSpan(block.data(), block.size()).Sub(kExifSignature.size())).value_or(ExifDirectories{});
}

std::vector<std::uint8_t> SavedExifBlock(const ExifDirectories& photograph, int width, int height) {
  if (IsEmpty(photograph)) return {};
  return ExifBlockBytes(ForSavedPicture(photograph, width, height));
}

}  // namespace files
