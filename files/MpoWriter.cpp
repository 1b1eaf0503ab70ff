#include "files/MpoWriter.h"

#include <cstring>
#include <future>
#include <system_error>
#include <string_view>

#include "files/JpegSegments.h"

namespace files {
namespace {

constexpr std::string_view kMpfSignature("MPF\0", 4);

// Tags of the index and of the picture attributes.
constexpr std::uint16_t kVersionTag = 0xB000;
constexpr std::uint16_t kPictureCountTag = 0xB001;
constexpr std::uint16_t kEntryListTag = 0xB002;
constexpr std::uint16_t kIndividualNumberTag = 0xB101;
constexpr std::uint16_t kBaseViewpointTag = 0xB204;
constexpr std::uint16_t kConvergenceAngleTag = 0xB205;
constexpr std::uint16_t kBaselineLengthTag = 0xB206;

constexpr std::uint16_t kLong = 4, kUndefined = 7, kRational = 5, kSignedRational = 10;

// Entry attributes: picture kind in the low 24 bits, JPEG data (format 0),
// and the flag of the picture that represents the file.
constexpr std::uint32_t kBaselinePrimary = 0x030000;
constexpr std::uint32_t kDisparity = 0x020002;
constexpr std::uint32_t kRepresentative = 0x20000000;
constexpr std::size_t kEntryBytes = 16;

// An unknown rational, as the standard writes one.
constexpr std::uint32_t kUnknown = 0xFFFFFFFF;

// One directory field; values over four bytes go to the area after the
// directory.
struct Field {
  std::uint16_t tag;
  std::uint16_t type;
  std::uint32_t count;
  std::vector<std::uint8_t> value;  // big-endian, as the header says
};

std::vector<std::uint8_t> BigEndian32(std::initializer_list<std::uint32_t> words) {
  std::vector<std::uint8_t> bytes;
  for (const std::uint32_t w : words) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(w >> shift));
  }
  return bytes;
}

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v >> 16);
  Put16(out, v & 0xFFFF);
}

std::size_t DirectoryBytes(const std::vector<Field>& fields) {
  std::size_t bytes = 2 + fields.size() * 12 + 4;
  for (const Field& f : fields) bytes += f.value.size() > 4 ? f.value.size() : 0;
  return bytes;
}

// Appends the directory at `out.size() - origin` (offsets count from
// origin, the byte-order mark), its larger values right after it.
void PutDirectory(std::vector<std::uint8_t>& out, std::size_t origin, const std::vector<Field>& fields,
                  std::uint32_t next) {
  const std::size_t at = out.size() - origin;
  std::size_t valueAt = at + 2 + fields.size() * 12 + 4;
  Put16(out, static_cast<std::uint32_t>(fields.size()));
  for (const Field& f : fields) {
    Put16(out, f.tag);
    Put16(out, f.type);
    Put32(out, f.count);
    if (f.value.size() <= 4) {
      std::vector<std::uint8_t> inline4 = f.value;
      inline4.resize(4, 0);
      out.insert(out.end(), inline4.begin(), inline4.end());
    } else {
      Put32(out, static_cast<std::uint32_t>(valueAt));
      valueAt += f.value.size();
    }
  }
  Put32(out, next);
  for (const Field& f : fields) {
    if (f.value.size() > 4) out.insert(out.end(), f.value.begin(), f.value.end());
  }
}

std::vector<Field> AttributeFields(std::uint32_t viewpoint) {
  return {
      {kVersionTag, kUndefined, 4, {'0', '1', '0', '0'}},
      {kIndividualNumberTag, kLong, 1, BigEndian32({viewpoint})},
      {kBaseViewpointTag, kLong, 1, BigEndian32({1})},
      {kConvergenceAngleTag, kSignedRational, 1, BigEndian32({kUnknown, kUnknown})},
      {kBaselineLengthTag, kRational, 1, BigEndian32({kUnknown, kUnknown})},
  };
}

// "MPF\0", then a big-endian header whose first directory starts right
// after it.
std::vector<std::uint8_t> MpfHeader() {
  static constexpr std::uint8_t kStart[] = {'M', 'P', 'F', 0, 'M', 'M', 0, 42, 0, 0, 0, 8};
  return std::vector<std::uint8_t>(std::begin(kStart), std::end(kStart));
}

constexpr std::size_t kOriginInBody = 4;  // the mark follows the signature

// The first view's segment: the index, then its own attributes. Sizes and
// the second view's offset (from the mark) are what the index states.
std::vector<std::uint8_t> IndexSegment(std::uint32_t firstSize, std::uint32_t secondSize, std::uint32_t secondOffset) {
  std::vector<std::uint8_t> entries = BigEndian32({kRepresentative | kBaselinePrimary, firstSize, 0, 0});
  const std::vector<std::uint8_t> second = BigEndian32({kDisparity, secondSize, secondOffset, 0});
  entries.insert(entries.end(), second.begin(), second.end());
  const std::vector<Field> index = {
      {kVersionTag, kUndefined, 4, {'0', '1', '0', '0'}},
      {kPictureCountTag, kLong, 1, BigEndian32({2})},
      {kEntryListTag, kUndefined, static_cast<std::uint32_t>(2 * kEntryBytes), entries},
  };
  std::vector<std::uint8_t> body = MpfHeader();
  const std::uint32_t attributesAt = static_cast<std::uint32_t>(8 + DirectoryBytes(index));
  PutDirectory(body, kOriginInBody, index, attributesAt);
  PutDirectory(body, kOriginInBody, AttributeFields(1), 0);
  return body;
}

std::vector<std::uint8_t> AttributeSegment(std::uint32_t viewpoint) {
  std::vector<std::uint8_t> body = MpfHeader();
  PutDirectory(body, kOriginInBody, AttributeFields(viewpoint), 0);
  return body;
}

}  // namespace

EncodeStatus EncodeMpo(const StereoViews& views, const StereoWriteOptions& options, std::vector<std::uint8_t>& out) {
  out.clear();
  if (!views.SameSize()) return EncodeStatus::kWriteFailed;
  JpegSettings settings = options.jpeg;
  std::vector<JpegMarkerSegment> firstSegments;
  AddExifSegment(options.exif, views.left, settings, firstSegments);
  // The index's size does not depend on its numbers: written with zeros,
  // filled in once both streams are known.
  firstSegments.push_back({0xE2, IndexSegment(0, 0, 0)});

  std::vector<std::uint8_t> second;
  const JpegMarkerSegment secondSegment{0xE2, AttributeSegment(2)};
  const auto encodeSecond = [&] { return EncodeJpegBytes(views.right, settings, {&secondSegment, 1}, second); };
  // The two views at once, as the reader decodes them; one after the other
  // without a thread to be had.
  std::future<EncodeStatus> other;
  try {
    other = std::async(std::launch::async, encodeSecond);
  } catch (const std::system_error&) {
  }
  EncodeStatus status = EncodeJpegBytes(views.left, settings, firstSegments, out);
  const EncodeStatus secondStatus = other.valid() ? other.get() : encodeSecond();
  if (status == EncodeStatus::kOk) status = secondStatus;
  if (status != EncodeStatus::kOk) return status;
  // Offsets and sizes are 32-bit in the index.
  if (out.size() + second.size() > 0xFFFFFFFFu) return EncodeStatus::kTooLarge;

  const JpegSegment index = FindJpegSegment(ByteSpan(out.data(), out.size()), 0xE2, kMpfSignature);
  const std::size_t origin = index.offset + kOriginInBody;
  const std::vector<std::uint8_t> filled =
      IndexSegment(static_cast<std::uint32_t>(out.size()), static_cast<std::uint32_t>(second.size()),
                   static_cast<std::uint32_t>(out.size() - origin));
  std::memcpy(out.data() + index.offset, filled.data(), filled.size());
  out.insert(out.end(), second.begin(), second.end());
  return EncodeStatus::kOk;
}

EncodeStatus WriteMpo(const StereoViews& views, const StereoWriteOptions& options, int fd) {
  std::vector<std::uint8_t> bytes;
  const EncodeStatus status = EncodeMpo(views, options, bytes);
  if (status != EncodeStatus::kOk) return status;
  return WriteAllBytes(fd, bytes) ? EncodeStatus::kOk : EncodeStatus::kWriteFailed;
}

}  // namespace files
