/*
 * Cuts one picture that holds two stereo views into two separately owned bitmaps, and maps
 * command-line split names to split kinds. SplitStereoPicture checks that the halved side is even,
 * then CopyBlock copies each half row by row into a new bitmap. The cross-eyed side-by-side kind
 * swaps which half goes first. If either copy fails, the whole pair comes back empty.
 */
#include "files/StereoSplit.h"

#include <cstring>

namespace files {
namespace {

// A copy of the width x height block of the picture at (left, top).
OwnedBitmap CopyBlock(const draw::Bitmap& picture, int left, int top, int width, int height) {
  OwnedBitmap view(draw::CreateBitmap(width, height, draw::Fill::Undefined));
  std::uint32_t* out = view ? view->MutablePixels() : nullptr;
  // Null when the bitmap could not be made, which the caller passes on as an empty pair.
  if (out == nullptr) return nullptr;
  for (int y = 0; y < height; ++y) {
    // Each pixel is one 32-bit word, so a row is width*4 bytes, and the output rows are packed
    // width words apart.
    std::memcpy(out + static_cast<std::size_t>(y) * width, picture.Row(top + y) + left,
                static_cast<std::size_t>(width) * 4);
  }
  return view;
}

}  // namespace

bool ParseStereoSplit(std::string_view name, StereoSplit& split) {
  for (const StereoSplitName& entry : kStereoSplitNames) {
    if (entry.name == name) {
      split = entry.split;
      return true;
    }
  }
  return false;
}

StereoPair SplitStereoPicture(const draw::Bitmap& picture, StereoSplit split) {
  const int w = picture.Width();
  const int h = picture.Height();
  // Both side-by-side kinds halve the width and over-under halves the height; a 1920x1080 sbs
  // picture gives two 960x1080 views taken at x 0 and x 960.
  const bool across = split != StereoSplit::kOverUnder;
  if ((across ? w : h) % 2 != 0 || w <= 0 || h <= 0) return {};
  StereoPair pair;
  if (across) {
    OwnedBitmap leftHalf = CopyBlock(picture, 0, 0, w / 2, h);
    OwnedBitmap rightHalf = CopyBlock(picture, w / 2, 0, w / 2, h);
    if (split == StereoSplit::kSideBySide) {
      pair = {std::move(leftHalf), std::move(rightHalf)};
    } else {
      pair = {std::move(rightHalf), std::move(leftHalf)};
    }
  } else {
    pair = {CopyBlock(picture, 0, 0, w, h / 2), CopyBlock(picture, 0, h / 2, w, h / 2)};
  }
  // One failed copy drops the other too, so callers see both views empty.
  if (!pair.first || !pair.second) return {};
  return pair;
}

}  // namespace files
