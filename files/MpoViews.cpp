#include "files/DeclaredSize.h"
#include "files/JpegDecoder.h"
#include "files/MpoReader.h"
#include "files/StereoLoadSteps.h"
#include "files/StereoViewsReader.h"

namespace files {
namespace {

// An index counts by what it lists, whatever the file is called; a refused
// index counts as two views, so that the file is refused rather than
// opened flat.
StereoClaim ClaimMpo(ByteSpan bytes, bool /*named*/) {
  if (!LooksLikeJpeg(bytes)) return StereoClaim::kNone;
  switch (ReadMpoLayout(bytes).verdict) {
    case MpoVerdict::kNoIndex:
      return StereoClaim::kNone;
    case MpoVerdict::kSinglePicture:
      return StereoClaim::kFirstPicture;
    case MpoVerdict::kStereoPair:
    case MpoVerdict::kRefused:
      return StereoClaim::kViews;
  }
  return StereoClaim::kNone;
}

std::optional<StereoViewSizes> DeclaredMpoViews(ByteSpan bytes) {
  const MpoLayout mpo = ReadMpoLayout(bytes);
  if (mpo.verdict != MpoVerdict::kStereoPair) return std::nullopt;
  const std::optional<PictureSize> first = DeclaredJpegSize(bytes.Sub(mpo.first.offset, mpo.first.size));
  const std::optional<PictureSize> second = DeclaredJpegSize(bytes.Sub(mpo.second.offset, mpo.second.size));
  if (!first || !second) return std::nullopt;
  return StereoViewSizes{*first, *second};
}

StereoLoad LoadMpoPair(ByteSpan bytes, const MpoLayout& mpo, draw::COLORREF background, std::int64_t maxPixels) {
  const ByteSpan first = bytes.Sub(mpo.first.offset, mpo.first.size);
  const ByteSpan second = bytes.Sub(mpo.second.offset, mpo.second.size);
  for (const ByteSpan view : {first, second}) {
    const std::optional<PictureSize> size = DeclaredJpegSize(view);
    if (!size) continue;  // headers the decoder may still read: it judges
    if (std::optional<StereoLoad> refused = ViewTooLarge(*size, maxPixels)) return std::move(*refused);
  }
  StereoPair pair = DecodeAtOnce([&] { return DecodeJpegView(first, background); },
                                 [&] { return DecodeJpegView(second, background); });
  if (!pair.first || !pair.second) return RefusedStereoLoad(StereoRefusal::kViewUndecodable);
  return CheckedPair(std::move(pair), maxPixels);
}

StereoLoad LoadMpoViews(ByteSpan bytes, draw::COLORREF background, std::int64_t maxPixels) {
  const MpoLayout mpo = ReadMpoLayout(bytes);
  if (mpo.verdict == MpoVerdict::kRefused) {
    StereoLoad load = RefusedStereoLoad(StereoRefusal::kBadIndex);
    load.mpo = mpo.refusal;
    return load;
  }
  if (mpo.verdict == MpoVerdict::kStereoPair) return LoadMpoPair(bytes, mpo, background, maxPixels);
  // A multi-picture file without a pair is its first picture, which is
  // what a JPEG decoder sees of it.
  return SinglePictureLoad(DecodeJpegView(bytes, background), StereoRefusal::kOneFullSizePicture);
}

}  // namespace

const StereoViewsReader kMpoViews{ClaimMpo, DeclaredMpoViews, LoadMpoViews};

bool LooksLikeMpo(ByteSpan content) { return ClaimMpo(content, false) != StereoClaim::kNone; }

}  // namespace files
