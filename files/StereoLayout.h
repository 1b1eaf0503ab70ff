#pragma once
#include "draw/Bitmap.h"
#include "files/StereoSplit.h"
#include "files/StereoViews.h"

namespace files {

// How one picture holds both views when written: the split it is read
// back with, and whether each view is squeezed to half its size across
// that split (half width side by side, half height over and under), so
// that the whole is one view's size, as VR headsets and 3D TVs take it.
struct StereoLayout {
  StereoSplit split = StereoSplit::kSideBySide;
  bool half = false;
};

// The one picture: side by side (the left view in the left half, or in the
// right half for the cross-eyed order) or over and under (the left view on
// top). A squeezed view's pixel is the mean of the two it stands for (an
// odd last column or row is dropped). Null for views of different sizes, a
// picture larger than a bitmap may be, or no memory.
OwnedBitmap ComposeStereoLayout(const StereoViews& views, const StereoLayout& layout);

}  // namespace files
