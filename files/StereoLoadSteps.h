#pragma once
#include <cstdint>
#include <functional>
#include <optional>

#include "draw/Color.h"
#include "files/ByteSpan.h"
#include "files/StereoFile.h"

// The steps the stereo rows share when they load their views.
namespace files {

// JPEG bytes decoded as a JPEG file of their own opens (DecodePictureFile):
// straight into the bitmap, or the general way for inks.
OwnedBitmap DecodeJpegView(ByteSpan bytes, draw::COLORREF background);

// The two views decoded at once: the second on a thread of its own, the
// first on the caller's. Without a thread to be had, one after the other.
StereoPair DecodeAtOnce(const std::function<OwnedBitmap()>& first, const std::function<OwnedBitmap()>& second);

// A load that gave nothing, for the reason given.
StereoLoad RefusedStereoLoad(StereoRefusal why);

// A stereo file that holds one picture; a picture that could not be
// decoded is kViewUndecodable.
StereoLoad SinglePictureLoad(OwnedBitmap picture, StereoRefusal why);

// The refusal of a view larger than allowed; nothing when it is not.
std::optional<StereoLoad> ViewTooLarge(const PictureSize& view, std::int64_t maxPixels);

// The pair, or the refusal of a view that turned out larger than allowed
// (its headers could not be read before).
StereoLoad CheckedPair(StereoPair pair, std::int64_t maxPixels);

}  // namespace files
