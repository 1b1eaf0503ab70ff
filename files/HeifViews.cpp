#include <future>

#include "files/HeifImages.h"
#include "files/HeifStereoGroup.h"
#include "files/StereoLoadSteps.h"
#include "files/StereoViewsReader.h"

namespace files {
namespace {

// A HEIF file is the row's by its stereo-pair group alone; a group that
// would be refused counts as two views, so that the file is refused rather
// than opened flat. Without a group it is a picture like any other.
StereoClaim ClaimHeif(ByteSpan bytes, bool /*named*/) {
  if (!LooksLikeHeif(bytes)) return StereoClaim::kNone;
  return ReadHeifStereoGroup(bytes).verdict == HeifGroupVerdict::kNoGroup ? StereoClaim::kNone : StereoClaim::kViews;
}

std::optional<StereoViewSizes> DeclaredHeifViews(ByteSpan bytes) {
  const HeifStereoGroup group = ReadHeifStereoGroup(bytes);
  if (group.verdict != HeifGroupVerdict::kPair) return std::nullopt;
  const HeifImages images(bytes);
  const std::optional<PictureSize> left = images.Size(group.leftId);
  const std::optional<PictureSize> right = images.Size(group.rightId);
  if (!left || !right) return std::nullopt;
  return StereoViewSizes{*left, *right};
}

StereoLoad RefusedGroup(HeifGroupRefusal why) {
  StereoLoad load = RefusedStereoLoad(StereoRefusal::kBadStereoGroup);
  load.heifGroup = why;
  return load;
}

// One eye decoded from an instance of its own, so that the two eyes are
// decoded at once.
draw::OwnedBitmap DecodeEye(ByteSpan bytes, std::uint32_t id, draw::COLORREF background) {
  return HeifImages(bytes).DecodeOver(id, background);
}

// The right eye on a thread of its own, the left here. Without a thread to
// be had, one after the other.
StereoPair DecodeBothEyes(ByteSpan bytes, const HeifStereoGroup& group, draw::COLORREF background) {
  StereoPair pair;
  std::future<draw::OwnedBitmap> right;
  try {
    right = std::async(std::launch::async, DecodeEye, bytes, group.rightId, background);
  } catch (...) {
  }
  pair.first = DecodeEye(bytes, group.leftId, background);
  try {
    pair.second = right.valid() ? right.get() : DecodeEye(bytes, group.rightId, background);
  } catch (...) {
    pair.second = nullptr;
  }
  return pair;
}

StereoLoad LoadHeifViews(ByteSpan bytes, draw::COLORREF background, std::int64_t maxPixels) {
  const HeifStereoGroup group = ReadHeifStereoGroup(bytes);
  if (group.verdict == HeifGroupVerdict::kRefused) return RefusedGroup(group.refusal);
  if (group.verdict != HeifGroupVerdict::kPair) return RefusedStereoLoad(StereoRefusal::kNoStereoContent);
  {
    const HeifImages images(bytes);
    if (!images.Opened()) return RefusedStereoLoad(StereoRefusal::kViewUndecodable);
    for (const std::uint32_t id : {group.leftId, group.rightId}) {
      if (!images.IsTopLevelImage(id)) return RefusedGroup(HeifGroupRefusal::kNotTopLevelImage);
      const std::optional<PictureSize> size = images.Size(id);
      if (!size) return RefusedStereoLoad(StereoRefusal::kViewUndecodable);
      if (std::optional<StereoLoad> refused = ViewTooLarge(*size, maxPixels)) return std::move(*refused);
    }
  }
  StereoPair pair = DecodeBothEyes(bytes, group, background);
  if (!pair.first || !pair.second) return RefusedStereoLoad(StereoRefusal::kViewUndecodable);
  return CheckedPair(std::move(pair), maxPixels);
}

}  // namespace

const StereoViewsReader kHeifViews{ClaimHeif, DeclaredHeifViews, LoadHeifViews};

}  // namespace files
