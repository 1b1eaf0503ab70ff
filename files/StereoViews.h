#pragma once
#include <cstdint>
#include <vector>

#include "draw/Bitmap.h"
#include "files/ExifRewrite.h"
#include "files/JpegEncoding.h"

namespace files {

struct PictureEncoder;

// The two views of an aligned stereo pair, the left eye's first; both of
// one size. Only read.
struct StereoViews {
  const draw::Bitmap& left;
  const draw::Bitmap& right;
  bool SameSize() const { return left.Width() == right.Width() && left.Height() == right.Height(); }
};

// What a stereo writer may be told besides the views.
struct StereoWriteOptions {
  // The JPEG streams of MPO and JPS files (and of layouts saved as JPEG).
  JpegSettings jpeg;
  // The first input's Exif as read (empty for none), kept in every file
  // that holds Exif, made for the pictures written (MPO: the first view).
  ExifDirectories exif;
  // The picture format of a layout kind (sbs, ou...); chosen by the path's
  // extension when null.
  const PictureEncoder* encoder = nullptr;
};

}  // namespace files
