// The HEIF stereo-pair group reader on arbitrary bytes: the boxes on the way
// to the group walked within their holders whatever their sizes say (32- or
// 64-bit, 0 for "to the end"), and a verdict that names its reason; the
// pair's disparity adjustment read through the property boxes likewise.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "files/HeifDisparity.h"
#include "files/HeifStereoGroup.h"
#include "files/StereoFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const files::ByteSpan bytes(data, size);
  const files::HeifStereoGroup group = files::ReadHeifStereoGroup(bytes);
  switch (group.verdict) {
    case files::HeifGroupVerdict::kNoGroup:
      if (group.refusal != files::HeifGroupRefusal::kNone) std::abort();
      break;
    case files::HeifGroupVerdict::kPair:
      if (group.leftId == group.rightId || group.refusal != files::HeifGroupRefusal::kNone) std::abort();
      break;
    case files::HeifGroupVerdict::kRefused:
      // The entities' being pictures is the decoder's to tell, not the boxes'.
      if (group.refusal == files::HeifGroupRefusal::kNone ||
          group.refusal == files::HeifGroupRefusal::kNotTopLevelImage) {
        std::abort();
      }
      break;
  }
  // A HEIF file with any group verdict but none is a stereo file.
  if (files::LooksLikeHeif(bytes) && files::IsStereoFile(bytes) != (group.verdict != files::HeifGroupVerdict::kNoGroup)) {
    std::abort();
  }
  // The pair's disparity adjustment is read only with a pair, and never
  // beyond a view's width.
  const std::optional<std::int32_t> adjustment = files::HeifDisparityAdjustment(bytes);
  if (adjustment && (group.verdict != files::HeifGroupVerdict::kPair || *adjustment < -10000 || *adjustment > 10000)) {
    std::abort();
  }
  return 0;
}
