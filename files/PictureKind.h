#pragma once
#include <string>

namespace files {

// The kind of a picture file, decided from its name alone. The stereo kinds
// are content kinds only: no name makes the open commands take them; nor
// do PNG, TIFF, WebP and HEIF names, which only the other ways of opening
// take.
enum PictureKind {
  pkBitmap = 0,
  pkIcon = 1,
  pkJpeg = 2,
  pkGif = 3,
  pkUnknown = 4,
  pkMpo = 5,
  pkJps = 6,
  pkPng = 7,
  pkTiff = 8,
  pkWebp = 9,
  pkHeif = 10
};

// Tests ".BMP", ".ICO", ".JPG" (then ".JPEG") and ".GIF", in that order,
// against the upper-cased whole path: the first whose first occurrence lies
// past position 0 decides. The suffixes and their order are the reader
// table's (ReaderForName).
PictureKind DetectPictureKind(const std::string& path);

}  // namespace files
