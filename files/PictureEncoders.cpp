/*
 * Holds the encoder table and finds an encoder by a path's extension. ChooseEncoder splits each
 * row's patterns at ';' and reduces each piece to its extension, just as the path is reduced. It
 * returns the first match found without regard to case. BMP and GIF band writers gather the whole
 * picture before calling their encoders.
 */
#include "files/PictureEncoders.h"

#include <string_view>

#include "files/NameCase.h"
#include "files/PictureBandWriter.h"

namespace files {
namespace {

std::unique_ptr<PictureBandWriter> BmpBandWriter() { return GatheringBandWriter(WriteBmp); }
std::unique_ptr<PictureBandWriter> GifBandWriter() { return GatheringBandWriter(WriteGif); }

constexpr PictureEncoder kEncoders[] = {
    {"image/bmp", "*.BMP;*.DIB;*.RLE", WriteBmp, BmpBandWriter},
    {"image/jpeg", "*.JPG;*.JPEG;*.JPE;*.JFIF", WriteJpeg, JpegBandWriter},
    {"image/gif", "*.GIF", WriteGif, GifBandWriter},
    {"image/tiff", "*.TIF;*.TIFF", WriteTiff, TiffBandWriter},
    {"image/png", "*.PNG", WritePng, PngBandWriter},
};

// Only the last component counts, so a dot in a folder name is ignored: "a.b/c" gives "", and
// "x/p.tar.JPG" gives ".JPG".
std::string_view ExtensionView(std::string_view name) {
  const std::size_t slash = name.find_last_of('/');
  const std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
  const std::size_t dot = last.find_last_of('.');
  return dot == std::string_view::npos ? std::string_view{} : last.substr(dot);
}

}  // namespace

std::span<const PictureEncoder> PictureEncoders() { return kEncoders; }

std::string ExtensionOf(const std::string& path) { return std::string(ExtensionView(path)); }

const PictureEncoder* ChooseEncoder(const std::string& path) {
  const std::string_view target = ExtensionView(path);
  for (const PictureEncoder& encoder : kEncoders) {
    std::string_view patterns = encoder.patterns;
    while (!patterns.empty()) {
      const std::size_t semicolon = patterns.find(';');
      const std::string_view piece = patterns.substr(0, semicolon);
      patterns = semicolon == std::string_view::npos ? std::string_view{} : patterns.substr(semicolon + 1);
      // An empty piece, as between ";;" or after a trailing ';', is skipped.
      if (piece.empty()) continue;
      const std::size_t dot = piece.find_last_of('.');
      const std::string_view extension = dot == std::string_view::npos ? std::string_view{} : piece.substr(dot);
      // Pieces and path are compared as extensions, so "*.JPEG" matches "photo.jpeg".
      if (SameIgnoringCase(extension, target)) return &encoder;
    }
  }
  return nullptr;
}

}  // namespace files
