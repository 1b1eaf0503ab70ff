#pragma once
#include "files/ByteSpan.h"
#include "files/StereoSplit.h"

namespace files {

// What a side-by-side JPEG file's stereo descriptor (its APP3 "_JPSJPS_"
// segment) says about the picture.
enum class JpsVerdict {
  kStereoPair,     // split as the layout says
  kSinglePicture,  // marked as a flat picture (mono, or already an anaglyph)
  kRefused,        // a descriptor too short, or a layout the program does
                   // not split (rows interleaved, or unknown)
};

struct JpsLayout {
  JpsVerdict verdict = JpsVerdict::kStereoPair;
  StereoSplit split = StereoSplit::kSideBySideCross;
  bool rightOnTop = false;  // over and under with the right view first
  bool halfWidth = false;   // each view squeezed to half its width
  bool halfHeight = false;  // each view squeezed to half its height
};

// Whether the JPEG file carries the descriptor at all.
bool HasJpsDescriptor(ByteSpan jpeg);

// The layout from the descriptor; without one, the usual arrangement of
// such files: side by side at full size with the right view on the left
// (cross-eyed order).
JpsLayout ReadJpsLayout(ByteSpan jpeg);

// The two views of the decoded side-by-side picture as the layout says,
// each stretched back to its full width or height when it was squeezed.
// Both empty for a picture whose halved side is odd, a view over the size
// limits, or no memory.
StereoPair SplitJpsPicture(const draw::Bitmap& picture, const JpsLayout& layout);

}  // namespace files
