#pragma once
#include <cstddef>
#include <memory>
#include <span>
#include <string>

#include "draw/Bitmap.h"
#include "files/ExifRewrite.h"

namespace files {

enum class EncodeStatus { kOk, kTooLarge, kNoMemory, kWriteFailed };

// What a save writes besides the pixels: the photograph's Exif (empty for
// none), in the file types that hold it (JPEG, PNG, TIFF).
struct PictureMetadata {
  ExifDirectories exif;
};

class PictureBandWriter;

// One image encoder: an identifier, the file-name patterns it writes
// (";"-separated, each ending in an extension), the function that writes
// an opaque RGB image of the picture's pixels, with the metadata the
// format holds, to an open file, and the maker of the writer that takes the
// same picture in bands (files/PictureBandWriter.h), byte for byte the same
// file.
struct PictureEncoder {
  const char* identifier;
  const char* patterns;
  EncodeStatus (*write)(const draw::Bitmap& image, const PictureMetadata& metadata, int fd);
  std::unique_ptr<PictureBandWriter> (*bands)();
};

// BMP, JPEG, GIF, TIFF and PNG, in that order.
std::span<const PictureEncoder> PictureEncoders();

// The extension of a file name: from the last "." of its last path
// component to the end, the dot included; "" when that component has no dot.
std::string ExtensionOf(const std::string& path);

// The first encoder, in list order, with a pattern whose extension equals
// the path's, letters compared without regard to case; nullptr when none.
const PictureEncoder* ChooseEncoder(const std::string& path);

// The encoders themselves.
EncodeStatus WriteBmp(const draw::Bitmap& image, const PictureMetadata& metadata, int fd);
EncodeStatus WriteJpeg(const draw::Bitmap& image, const PictureMetadata& metadata, int fd);
EncodeStatus WriteGif(const draw::Bitmap& image, const PictureMetadata& metadata, int fd);
EncodeStatus WriteTiff(const draw::Bitmap& image, const PictureMetadata& metadata, int fd);
EncodeStatus WritePng(const draw::Bitmap& image, const PictureMetadata& metadata, int fd);

// The extension, without its dot, that a save gives a name typed without
// one: JPEG, the most widely read.
constexpr const char* kDefaultPictureExtension = "jpg";

// JPEG settings: high quality and full-resolution colour, because chroma
// subsampling smears the red and cyan edges of an anaglyph into ghosts.
constexpr int kJpegQuality = 95;

}  // namespace files
