#include "files/DeclaredSize.h"
#include "files/JpegDecoder.h"
#include "files/JpsReader.h"
#include "files/StereoLoadSteps.h"
#include "files/StereoViewsReader.h"

namespace files {
namespace {

// A JPEG named like the row, or carrying the descriptor, is the row's; a
// descriptor that would be refused counts as two views, so that the file
// is refused rather than opened flat.
StereoClaim ClaimJps(ByteSpan bytes, bool named) {
  if (!LooksLikeJpeg(bytes) || (!named && !HasJpsDescriptor(bytes))) return StereoClaim::kNone;
  return ReadJpsLayout(bytes).verdict == JpsVerdict::kSinglePicture ? StereoClaim::kMarkedFlat : StereoClaim::kViews;
}

// The views of a side-by-side picture of the given size as the layout
// splits and stretches them.
StereoViewSizes JpsViewSizes(const PictureSize& whole, const JpsLayout& layout) {
  PictureSize view = whole;
  if (layout.split == StereoSplit::kOverUnder) {
    view.height /= 2;
  } else {
    view.width /= 2;
  }
  if (layout.halfWidth) view.width *= 2;
  if (layout.halfHeight) view.height *= 2;
  return {view, view};
}

std::optional<StereoViewSizes> DeclaredJpsViews(ByteSpan bytes) {
  const JpsLayout layout = ReadJpsLayout(bytes);
  const std::optional<PictureSize> whole = DeclaredJpegSize(bytes);
  if (layout.verdict != JpsVerdict::kStereoPair || !whole) return std::nullopt;
  return JpsViewSizes(*whole, layout);
}

StereoLoad LoadJpsViews(ByteSpan bytes, draw::COLORREF background, std::int64_t maxPixels) {
  const JpsLayout layout = ReadJpsLayout(bytes);
  if (layout.verdict == JpsVerdict::kRefused) return RefusedStereoLoad(StereoRefusal::kBadDescriptor);
  // The whole picture is decoded before it is cut: it counts as one.
  if (const std::optional<PictureSize> declared = DeclaredJpegSize(bytes)) {
    if (std::optional<StereoLoad> refused = ViewTooLarge(*declared, maxPixels)) return std::move(*refused);
  }
  OwnedBitmap whole = DecodeJpegView(bytes, background);
  if (!whole) return RefusedStereoLoad(StereoRefusal::kViewUndecodable);
  if (std::optional<StereoLoad> refused = ViewTooLarge({whole->Width(), whole->Height()}, maxPixels)) {
    return std::move(*refused);
  }
  if (layout.verdict == JpsVerdict::kSinglePicture) {
    return SinglePictureLoad(std::move(whole), StereoRefusal::kMarkedFlat);
  }
  StereoPair pair = SplitJpsPicture(*whole, layout);
  whole.reset();
  if (!pair.first) return RefusedStereoLoad(StereoRefusal::kUnevenHalves);
  return CheckedPair(std::move(pair), maxPixels);
}

}  // namespace

const StereoViewsReader kJpsViews{ClaimJps, DeclaredJpsViews, LoadJpsViews};

bool LooksLikeJps(ByteSpan content) { return ClaimJps(content, false) != StereoClaim::kNone; }

}  // namespace files
