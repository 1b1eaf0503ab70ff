#pragma once
#include <string_view>

#include "draw/Bitmap.h"

namespace files {

using draw::OwnedBitmap;

// The two views of a stereo picture: the first (left eye) goes to the first
// slot, the second (right eye) to the second.
struct StereoPair {
  OwnedBitmap first;
  OwnedBitmap second;
};

// How one picture holds both views.
enum class StereoSplit {
  kSideBySide,       // left view in the left half
  kSideBySideCross,  // left view in the right half (cross-eyed order)
  kOverUnder,        // left view in the top half
};

// The names the command line takes, each with its split, in one place.
struct StereoSplitName {
  std::string_view name;
  StereoSplit split;
};
inline constexpr StereoSplitName kStereoSplitNames[] = {
    {"sbs", StereoSplit::kSideBySide},
    {"sbs-cross", StereoSplit::kSideBySideCross},
    {"ou", StereoSplit::kOverUnder},
};

// FALSE for a name not in kStereoSplitNames (split untouched).
bool ParseStereoSplit(std::string_view name, StereoSplit& split);

// Cuts a picture into its two views as the split says, copying the pixels
// (the fourth byte as written). Both views empty when the side that is
// halved is odd (the halves would differ by a pixel) or memory runs out.
StereoPair SplitStereoPicture(const draw::Bitmap& picture, StereoSplit split);

}  // namespace files
