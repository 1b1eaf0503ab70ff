#include "files/JpsWriter.h"

#include <string_view>

#include "files/StereoLayout.h"

namespace files {
namespace {

// The descriptor word: media type in the low byte (1: stereo), the layout
// above it (2: side by side), then the flags (none: right view first, full
// size).
constexpr std::uint32_t kStereoSideBySideCross = 0x01 | 2u << 8;

std::vector<std::uint8_t> Descriptor() {
  constexpr std::string_view kSignature = "_JPSJPS_";
  std::vector<std::uint8_t> body(kSignature.begin(), kSignature.end());
  body.insert(body.end(), {0, 4});  // the descriptor's length
  for (int shift = 24; shift >= 0; shift -= 8) body.push_back(static_cast<std::uint8_t>(kStereoSideBySideCross >> shift));
  return body;
}

}  // namespace

EncodeStatus EncodeJps(const StereoViews& views, const StereoWriteOptions& options, std::vector<std::uint8_t>& out) {
  out.clear();
  if (!views.SameSize()) return EncodeStatus::kWriteFailed;
  const OwnedBitmap picture = ComposeStereoLayout(views, {StereoSplit::kSideBySideCross, false});
  if (!picture) return EncodeStatus::kNoMemory;
  JpegSettings settings = options.jpeg;
  std::vector<JpegMarkerSegment> segments = {{0xE3, Descriptor()}};
  AddExifSegment(options.exif, *picture, settings, segments);
  return EncodeJpegBytes(*picture, settings, segments, out);
}

EncodeStatus WriteJps(const StereoViews& views, const StereoWriteOptions& options, int fd) {
  std::vector<std::uint8_t> bytes;
  const EncodeStatus status = EncodeJps(views, options, bytes);
  if (status != EncodeStatus::kOk) return status;
  return WriteAllBytes(fd, bytes) ? EncodeStatus::kOk : EncodeStatus::kWriteFailed;
}

}  // namespace files
