#include "files/MpoReader.h"

#include <algorithm>
#include <array>

#include "files/JpegDecoder.h"
#include "files/JpegSegments.h"

namespace files {
namespace {

constexpr std::uint32_t kEntryListTag = 0xB002;
constexpr std::uint32_t kPictureCountTag = 0xB001;
constexpr std::size_t kEntryBytes = 16;

// The index's numbers come in the byte order its header names.
class IndexReader {
 public:
  IndexReader(ByteSpan data, bool bigEndian) : data_(data), bigEndian_(bigEndian) {}
  bool U16(std::size_t at, std::uint32_t& v) const { return bigEndian_ ? data_.U16BE(at, v) : data_.U16LE(at, v); }
  bool U32(std::size_t at, std::uint32_t& v) const { return bigEndian_ ? data_.U32BE(at, v) : data_.U32LE(at, v); }

 private:
  ByteSpan data_;
  bool bigEndian_;
};

struct Entry {
  std::uint32_t attribute = 0;
  ByteRange range;          // in the file
  std::uint32_t depends[2]{};  // entry numbers from 1; 0 for none
};

// Baseline primary pictures and the multi-frame kinds (panorama,
// disparity, multi-angle) are full-size; thumbnails (0x01xxxx) and
// undefined pictures (a gain map, for one) are not. Only JPEG data counts.
bool IsFullSize(std::uint32_t attribute) {
  const std::uint32_t format = (attribute >> 24) & 0x7;
  const std::uint32_t type = attribute & 0xFFFFFF;
  return format == 0 && (type == 0x030000 || (type >> 16) == 0x02);
}

using Entries = std::array<Entry, kMaxMpoEntries>;

// Whether following the dependent-picture numbers from any entry comes back
// to it: a reader that followed them would never end.
bool DependenciesLoop(const Entries& entries, std::size_t n) {
  for (std::size_t start = 0; start < n; ++start) {
    // Depth-first walk; every entry is pushed at most once.
    std::array<bool, kMaxMpoEntries> seen{};
    std::array<std::size_t, kMaxMpoEntries> stack{};
    std::size_t depth = 0;
    stack[depth++] = start;
    while (depth > 0) {
      const std::size_t i = stack[--depth];
      for (std::uint32_t d : entries[i].depends) {
        if (d == 0) continue;
        if (d - 1 == start) return true;
        if (!seen[d - 1]) {
          seen[d - 1] = true;
          stack[depth++] = d - 1;
        }
      }
    }
  }
  return false;
}

MpoLayout Refused(MpoRefusal why) { return {MpoVerdict::kRefused, why, {}, {}}; }

bool IsUndefinedJpeg(std::uint32_t attribute) { return (attribute & 0x07FFFFFF) == 0; }

bool Contains(ByteSpan haystack, std::string_view needle) {
  const std::string_view text(reinterpret_cast<const char*>(haystack.data()), haystack.size());
  return text.find(needle) != std::string_view::npos;
}

// A gain map of an HDR picture, by what such pictures carry: the XMP
// namespace of gain maps, or the ISO gain map segment.
bool LooksLikeGainMap(ByteSpan jpeg) {
  const ByteSpan xmp = FindJpegSegment(jpeg, 0xE1, std::string_view("http://ns.adobe.com/xap/1.0/\0", 29)).body;
  if (xmp.size() != 0 && Contains(xmp, "hdrgm:")) return true;
  return FindJpegSegment(jpeg, 0xE2, "urn:iso:std:iso:ts:21496:-1").body.size() != 0;
}

// An Undefined picture that is a second full-size view: its frame is the
// first view's in size and components.
bool IsUntypedView(ByteSpan file, const Entry& first, const Entry& candidate) {
  if (!IsUndefinedJpeg(candidate.attribute)) return false;
  const ByteSpan firstJpeg = file.Sub(first.range.offset, first.range.size);
  const ByteSpan jpeg = file.Sub(candidate.range.offset, candidate.range.size);
  const JpegFrame frame = ReadJpegFrame(jpeg);
  return frame.width > 0 && frame == ReadJpegFrame(firstJpeg) && !LooksLikeGainMap(jpeg) &&
         !LooksLikeGainMap(firstJpeg);
}

}  // namespace

MpoLayout ReadMpoLayout(ByteSpan file) {
  const JpegSegment segment = FindJpegSegment(file, 0xE2, std::string_view("MPF\0", 4));
  if (segment.body.size() == 0) return {};
  // Offsets in the index count from the byte-order mark after "MPF\0".
  const ByteSpan index = segment.body.Sub(4);
  const std::size_t indexStart = segment.offset + 4;
  std::uint32_t mark = 0, magic = 0, ifd = 0;
  if (!index.U16BE(0, mark) || (mark != 0x4949 && mark != 0x4D4D)) return Refused(MpoRefusal::kDamaged);
  const IndexReader r(index, mark == 0x4D4D);
  if (!r.U16(2, magic) || magic != 42 || !r.U32(4, ifd)) return Refused(MpoRefusal::kDamaged);

  std::uint32_t fieldCount = 0;
  if (!r.U16(ifd, fieldCount)) return Refused(MpoRefusal::kDamaged);
  std::uint32_t listBytes = 0, listAt = 0, declaredCount = 0;
  bool listFound = false;
  for (std::uint32_t f = 0; f < fieldCount; ++f) {
    const std::size_t at = std::size_t{ifd} + 2 + std::size_t{f} * 12;
    std::uint32_t tag = 0, count = 0, value = 0;
    if (!r.U16(at, tag) || !r.U32(at + 4, count) || !r.U32(at + 8, value)) return Refused(MpoRefusal::kDamaged);
    if (tag == kEntryListTag) {
      listFound = true;
      listBytes = count;
      listAt = value;
    } else if (tag == kPictureCountTag) {
      declaredCount = value;
    }
  }
  if (!listFound) return Refused(MpoRefusal::kDamaged);
  if (listBytes == 0 || listBytes % kEntryBytes != 0) return Refused(MpoRefusal::kDamaged);
  const std::size_t n = listBytes / kEntryBytes;
  if (n > kMaxMpoEntries) return Refused(MpoRefusal::kTooManyEntries);
  if (declaredCount != 0 && declaredCount != n) return Refused(MpoRefusal::kDamaged);

  Entries entries{};
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t at = std::size_t{listAt} + i * kEntryBytes;
    std::uint32_t size = 0, offset = 0;
    Entry& e = entries[i];
    if (!r.U32(at, e.attribute) || !r.U32(at + 4, size) || !r.U32(at + 8, offset) ||
        !r.U16(at + 12, e.depends[0]) || !r.U16(at + 14, e.depends[1])) {
      return Refused(MpoRefusal::kDamaged);
    }
    // The first picture is the file's start; the others count from the mark.
    if ((i == 0) != (offset == 0)) return Refused(MpoRefusal::kDamaged);
    e.range.offset = i == 0 ? 0 : indexStart + offset;
    e.range.size = size;
    if (size == 0 || !file.Has(e.range.offset, e.range.size)) return Refused(MpoRefusal::kOutsideFile);
    for (std::uint32_t d : e.depends) {
      if (d > n) return Refused(MpoRefusal::kDamaged);
    }
  }
  if (DependenciesLoop(entries, n)) return Refused(MpoRefusal::kLoop);
  std::array<ByteRange, kMaxMpoEntries> ranges{};
  for (std::size_t i = 0; i < n; ++i) ranges[i] = entries[i].range;
  std::sort(ranges.begin(), ranges.begin() + static_cast<std::ptrdiff_t>(n),
            [](const ByteRange& a, const ByteRange& b) { return a.offset < b.offset; });
  for (std::size_t i = 1; i < n; ++i) {
    if (ranges[i].offset < ranges[i - 1].offset + ranges[i - 1].size) return Refused(MpoRefusal::kOverlap);
  }

  const Entry* chosen[2] = {nullptr, nullptr};
  for (std::size_t i = 0; i < n; ++i) {
    const Entry& e = entries[i];
    if (!IsFullSize(e.attribute)) continue;
    if (chosen[0] == nullptr) {
      chosen[0] = &e;
    } else {
      chosen[1] = &e;
      break;
    }
  }
  if (chosen[0] != nullptr && chosen[1] == nullptr) {
    for (std::size_t i = 0; i < n && chosen[1] == nullptr; ++i) {
      if (&entries[i] != chosen[0] && IsUntypedView(file, *chosen[0], entries[i])) chosen[1] = &entries[i];
    }
    // The views in file order, whichever entry was found first.
    if (chosen[1] != nullptr && chosen[1]->range.offset < chosen[0]->range.offset) std::swap(chosen[0], chosen[1]);
  }
  if (chosen[1] == nullptr) return {MpoVerdict::kSinglePicture, MpoRefusal::kNone, {}, {}};
  for (const Entry* e : chosen) {
    if (!LooksLikeJpeg(file.Sub(e->range.offset, e->range.size))) return Refused(MpoRefusal::kViewNotJpeg);
  }
  return {MpoVerdict::kStereoPair, MpoRefusal::kNone, chosen[0]->range, chosen[1]->range};
}

}  // namespace files
