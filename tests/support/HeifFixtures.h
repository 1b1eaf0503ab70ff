#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/PictureFixtures.h"

// HEIF files made with libheif's own encoder (x265), and the stereo-pair
// group libheif cannot write, put in by hand as phones write it: for the
// HEIF reader's tests, the fuzz seeds and the benchmark. HEVC encoding is
// slow: keep the pictures small.
namespace fixtures {

struct HeifPicture {
  int width = 16;
  int height = 16;
  PixelFn argb;  // alpha in the top byte; an alpha plane is written when any is below 255
  // The turn, numbered as EXIF numbers them, that libheif writes as the
  // file's own rotation and mirror properties.
  int orientation = 1;
  // An Exif block whose Orientation says this; 0 for no Exif block.
  int exifOrientation = 0;
  // Bytes stored as the picture's ICC profile ('colr' of type 'prof'),
  // unchecked; none when empty.
  Bytes icc;
};

// The pictures in order, the primary one as told; ids gets the item id of
// each picture in order. quality: the encoder's, 0..100 (100 lossless-ish).
Bytes MakeHeif(const std::vector<HeifPicture>& pictures, std::vector<std::uint32_t>& ids, std::size_t primary = 0,
               int quality = 90);

// How a box's size is written.
enum class BoxSize { k32Bit, k64Bit, kToEnd };

// A box of the type around the body.
Bytes HeifBox(const std::string& type, const Bytes& body, BoxSize size = BoxSize::k32Bit);

// A stereo-pair entity group box ('ster') listing the entities, the left
// eye's first.
Bytes StereoGroupBox(const std::vector<std::uint32_t>& entities, BoxSize size = BoxSize::k32Bit);

// The file with a group list box ('grpl', as given whole) added at the end
// of its top-level 'meta' box; the data offsets the file's item locations
// give are moved by as much.
Bytes WithGroupList(const Bytes& heif, const Bytes& grpl);

// A spatial photo: the two pictures and a stereo-pair group, left eye first
// in the group whatever the order of the items.
Bytes MakeSpatialHeif(const HeifPicture& left, const HeifPicture& right, bool leftItemFirst = true, int quality = 90);

}  // namespace fixtures
