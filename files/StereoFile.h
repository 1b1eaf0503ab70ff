#pragma once
#include <string>

#include "draw/Color.h"
#include "files/ByteSpan.h"
#include "files/MpoReader.h"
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

// Why a file gave no pair, for a one-line explanation.
enum class StereoRefusal {
  kNone,               // a pair
  kUnreadableFile,     // not a regular file, cannot be mapped, or too large to walk
  kNotJpeg,            // kNotStereo: no JPEG stream at all
  kNoStereoContent,    // kNotStereo: a JPEG without a multi-picture index or a side-by-side mark
  kOneFullSizePicture, // kSinglePicture: an index without a second full-size view
  kMarkedFlat,         // kSinglePicture: a side-by-side descriptor marking a mono picture or an anaglyph
  kBadIndex,           // kFailed: the multi-picture index is refused (StereoLoad::mpo says why)
  kUnsupportedLayout,  // kFailed: a side-by-side descriptor too short, or rows interleaved
  kUndecodableView,    // kFailed: a view that cannot be decoded (damaged, over the size limits, no memory)
  kOddHalves,          // kFailed: a side-by-side picture whose halved side is odd
};

struct StereoLoad {
  StereoStatus status = StereoStatus::kFailed;
  StereoPair pair;
  StereoRefusal refusal = StereoRefusal::kNone;
  MpoRefusal mpo = MpoRefusal::kNone;  // with kBadIndex
};

// One sentence for the user, in the interface's language, saying why the
// file gave no pair ("" for a pair).
const char* StereoRefusalText(StereoRefusal refusal);

// Stereo content, recognised from the bytes: a JPEG file whose multi-
// picture index lists two full-size pictures (the two views of a stereo
// camera), or a side-by-side JPEG file (by its stereo descriptor, or by a
// name ending in ".jps"). An index or a descriptor that would be refused
// counts too, so that such a file is refused rather than opened flat.
bool IsStereoFile(ByteSpan bytes, const std::string& name = {});

// Opens a stereo file: each view of a multi-picture file decoded exactly as
// the same JPEG bytes in a file of their own would be (the two at once, on
// two threads); a side-by-side file decoded as a JPEG and cut in two. The
// background only shows under content that is not opaque.
StereoLoad LoadStereoFile(const std::string& path, draw::COLORREF background);
// The same on bytes already read; name only serves to recognise ".jps".
StereoLoad LoadStereoBytes(ByteSpan bytes, const std::string& name, draw::COLORREF background);

// Opens a picture in any readable format that holds both views, as the
// split says. Nothing for an unreadable picture, an odd halved side or no
// memory.
StereoPair LoadSplitPicture(const std::string& path, StereoSplit split, draw::COLORREF background);

}  // namespace files
