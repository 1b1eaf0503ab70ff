#pragma once
#include <string>

#include <cstdint>
#include <optional>

#include "draw/Color.h"
#include "files/ByteSpan.h"
#include "files/DeclaredSize.h"
#include "files/HeifStereoGroup.h"
#include "files/MpoReader.h"
#include "files/PictureLimits.h"
#include "files/StereoSplit.h"

namespace files {

// What opening a file as a stereo file gave.
enum class StereoStatus {
  kPair,           // both views loaded
  kSinglePicture,  // a stereo file that holds one picture (a multi-picture
                   // file with thumbnails or a gain map only, a side-by-side
                   // file marked flat): pair.first holds it, as a JPEG opens
  kNotStereo,      // no stereo content: nothing loaded, open it as any picture
  kFailed,         // unreadable, damaged or hostile, or no memory
};

// Why a stereo file gave no pair: the one reason that applied, with the
// values involved (for a one-line explanation in the interface).
enum class StereoRefusal {
  kNone,
  kNoFile,              // no regular file with something in it that can be opened
  kFileTooLarge,        // fileBytes, more than limitBytes
  kNotJpeg,             // kNotStereo: neither a JPEG stream nor a HEIF file
  kNoStereoContent,     // kNotStereo: a JPEG without a multi-picture index or a side-by-side mark,
                        // or a HEIF file without a stereo-pair group
  kOneFullSizePicture,  // kSinglePicture: an index without a second full-size view
  kMarkedFlat,          // kSinglePicture: a side-by-side descriptor marking a mono picture or an anaglyph
  kBadIndex,            // the multi-picture index was refused: mpo says why
  kBadDescriptor,       // a side-by-side descriptor too short, or a layout not split
  kBadStereoGroup,      // a HEIF file's stereo-pair group was refused: heifGroup says why
  kViewTooLarge,        // a view's declared size, more than limitPixels
  kViewUndecodable,     // a view's JPEG data is damaged
  kUnevenHalves,        // the side-by-side picture's halved side is odd
  kNoMemory,
};

struct StereoLoad {
  StereoStatus status = StereoStatus::kFailed;
  StereoPair pair;
  StereoRefusal refusal = StereoRefusal::kNone;
  MpoRefusal mpo = MpoRefusal::kNone;
  HeifGroupRefusal heifGroup = HeifGroupRefusal::kNone;
  std::uint64_t fileBytes = 0;
  std::uint64_t limitBytes = 0;
  PictureSize size;
  std::int64_t limitPixels = 0;
};

// The sizes the two views will have, read from the headers before any
// decoding; nothing when the bytes hold no stereo pair or a header cannot
// be read.
struct StereoViewSizes {
  PictureSize first;
  PictureSize second;
};
std::optional<StereoViewSizes> DeclaredStereoViews(ByteSpan bytes, const std::string& name = {});

// Stereo content, recognised from the bytes: a JPEG file whose multi-
// picture index lists two full-size pictures (the two views of a stereo
// camera), a side-by-side JPEG file (by its stereo descriptor, or by a
// name ending in ".jps"), or a HEIF file with a stereo-pair group (a
// phone's spatial photo). An index, a descriptor or a group that would be
// refused counts too, so that such a file is refused rather than opened
// flat.
bool IsStereoFile(ByteSpan bytes, const std::string& name = {});

// Opens a stereo file: each view of a multi-picture file decoded exactly as
// the same JPEG bytes in a file of their own would be (the two at once, on
// two threads); a side-by-side file decoded as a JPEG and cut in two; the
// two pictures of a HEIF stereo-pair group decoded at once, as each would
// be as the primary picture of a file of its own. The
// background only shows under content that is not opaque.
// A view larger than maxPixels is refused before it is decoded.
StereoLoad LoadStereoFile(const std::string& path, draw::COLORREF background,
                          std::int64_t maxPixels = kMaxPicturePixels);
// The same on bytes already read; name only serves to recognise ".jps".
// The stereo rows of the readers' table each say how much they make of the
// bytes (files/StereoViewsReader.h); the row that makes most reads them.
StereoLoad LoadStereoBytes(ByteSpan bytes, const std::string& name, draw::COLORREF background,
                           std::int64_t maxPixels = kMaxPicturePixels);

// Opens a picture in any readable format that holds both views, as the
// split says. Nothing for an unreadable picture, an odd halved side or no
// memory.
StereoPair LoadSplitPicture(const std::string& path, StereoSplit split, draw::COLORREF background);

}  // namespace files
