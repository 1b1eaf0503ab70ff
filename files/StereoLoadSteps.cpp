/*
 * Steps the stereo loaders share: decoding one view's JPEG bytes, running two decodes in parallel,
 * and building StereoLoad results for a refusal, a single picture or a checked pair.
 */
#include "files/StereoLoadSteps.h"

#include <future>

#include "files/JpegDecoder.h"
#include "files/PictureDecoder.h"
#include "files/PictureFile.h"
#include "files/PictureLimits.h"

namespace files {

OwnedBitmap DecodeJpegView(ByteSpan bytes, draw::COLORREF background) {
  const JpegBitmap jpeg = DecodeJpegBitmap(bytes);
  // A bitmap the JPEG decoder takes is used as is; otherwise the general decoder's picture is
  // rasterized over the background.
  if (jpeg.taken) return OwnedBitmap(jpeg.bitmap);
  const DecodedPicturePtr picture = DecodePicture(bytes);
  return OwnedBitmap(RasterizePicture(picture.get(), background));
}

StereoPair DecodeAtOnce(const std::function<OwnedBitmap()>& first, const std::function<OwnedBitmap()>& second) {
  StereoPair pair;
  std::future<OwnedBitmap> other;
  try {
    // If no thread can be started, other stays invalid and the second view is decoded here after
    // the first.
    other = std::async(std::launch::async, second);
  } catch (...) {
  }
  pair.first = first();
  try {
    // A throwing second decode leaves that view null while keeping the first.
    pair.second = other.valid() ? other.get() : second();
  } catch (...) {
    pair.second = nullptr;
  }
  return pair;
}

StereoLoad RefusedStereoLoad(StereoRefusal why) {
  StereoLoad load;
  load.refusal = why;
  return load;
}

StereoLoad SinglePictureLoad(OwnedBitmap picture, StereoRefusal why) {
  if (!picture) return RefusedStereoLoad(StereoRefusal::kViewUndecodable);
  StereoLoad load;
  load.status = StereoStatus::kSinglePicture;
  load.refusal = why;
  load.pair.first = std::move(picture);
  return load;
}

std::optional<StereoLoad> ViewTooLarge(const PictureSize& view, std::int64_t maxPixels) {
  if (PictureSizeAllowed(view.width, view.height, maxPixels)) return std::nullopt;
  StereoLoad load = RefusedStereoLoad(StereoRefusal::kViewTooLarge);
  load.size = view;
  load.limitPixels = maxPixels;
  return load;
}

StereoLoad CheckedPair(StereoPair pair, std::int64_t maxPixels) {
  // Both views are dereferenced, so the pair must hold two.
  for (const OwnedBitmap* view : {&pair.first, &pair.second}) {
    const PictureSize size{(*view)->Width(), (*view)->Height()};
    // The first view over maxPixels is the refusal, with its size.
    if (std::optional<StereoLoad> refused = ViewTooLarge(size, maxPixels)) return std::move(*refused);
  }
  StereoLoad load;
  load.status = StereoStatus::kPair;
  load.pair = std::move(pair);
  return load;
}

}  // namespace files
