#pragma once
#include <cstdint>
#include <optional>

#include "draw/Color.h"
#include "files/ByteSpan.h"
#include "files/StereoFile.h"

namespace files {

// How much a stereo row of the readers' table makes of a file's bytes. The
// stereo loader reads the bytes with the row that makes most of them, the
// first in the table on a tie.
enum class StereoClaim {
  kNone,          // not this row's content
  kFirstPicture,  // a file of the row's kind that holds one picture: it is
                  // its first picture unless another row makes more of it
  kMarkedFlat,    // a file of the row's kind marked as one flat picture
  kViews,         // two views, or a refusal of what would be two views
};

// What a stereo row yields beside its sniffer and its suffixes: its claim
// on the bytes (named: the file's name ends in one of the row's suffixes),
// the sizes its views will have (nothing when the headers cannot tell) and
// the views themselves, a view larger than maxPixels refused.
struct StereoViewsReader {
  StereoClaim (*claim)(ByteSpan bytes, bool named);
  std::optional<StereoViewSizes> (*declaredViews)(ByteSpan bytes);
  StereoLoad (*loadViews)(ByteSpan bytes, draw::COLORREF background, std::int64_t maxPixels);
};

// A multi-picture file: the first two full-size pictures of its index.
extern const StereoViewsReader kMpoViews;
// A side-by-side (or over-and-under) picture, cut as its descriptor says.
extern const StereoViewsReader kJpsViews;
// A HEIF file's stereo-pair group: its two pictures, the left eye's first.
extern const StereoViewsReader kHeifViews;

// The rows' sniffers: JPEG content with a multi-picture index, or with a
// side-by-side descriptor (whatever its name).
bool LooksLikeMpo(ByteSpan content);
bool LooksLikeJps(ByteSpan content);

}  // namespace files
