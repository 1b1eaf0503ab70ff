#include "files/PictureReaders.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "files/BitmapFileReader.h"
#include "files/GifDecoder.h"
#include "files/IconDecoder.h"
#include "files/JpegDecoder.h"
#include "files/JpsReader.h"
#include "files/MpoReader.h"
#include "files/PictureFile.h"
#include "files/PngDecoder.h"
#include "files/TiffDecoder.h"
#include "files/WebpDecoder.h"

namespace files {
namespace {

// A bitmap file is read pixel for pixel at its own size: the background
// plays no part.
draw::HBITMAP ReadBitmapPixels(ByteSpan file, draw::COLORREF, ReaderScope) { return ReadBitmapFile(file); }

// A JPEG file with a multi-picture index, or with a side-by-side stereo
// descriptor. Decoded as plain JPEG content, such a file gives its first
// picture, as it always has.
bool LooksLikeMpo(ByteSpan content) {
  return LooksLikeJpeg(content) && ReadMpoLayout(content).verdict != MpoVerdict::kNoIndex;
}
bool LooksLikeJps(ByteSpan content) { return LooksLikeJpeg(content) && HasJpsDescriptor(content); }

// The bitmap reader needs only the bytes its headers point at, and icons
// are found through their directory's offsets: neither walks a whole file.
// TIFF files are read through their offsets too, but each strip or tile may
// lie anywhere in the file: capped like the readers that walk.
constexpr PictureReader kReaders[] = {
    {pkBitmap, "bitmap", ".BMP", true, true, 5, LooksLikeBitmapFile, DecodeBitmapFile, nullptr, ReadBitmapPixels, 0},
    {pkIcon, "icon", ".ICO", false, true, 4, LooksLikeIcon, DecodeIcon, nullptr, DecodeOverBackground, 0},
    {pkJpeg, "JPEG", ".JPG;.JPEG", true, true, 2, LooksLikeJpeg, DecodeJpeg, nullptr, DecodeOverBackground,
     kMaxWalkedFileBytes},
    {pkGif, "GIF", ".GIF", true, true, 3, LooksLikeGif, DecodeGif, nullptr, DecodeOverBackground, kMaxWalkedFileBytes},
    {pkMpo, "MPO", ".MPO", false, true, 0, LooksLikeMpo, DecodeJpeg, nullptr, nullptr, kMaxWalkedFileBytes},
    {pkJps, "JPS", ".JPS", false, true, 1, LooksLikeJps, DecodeJpeg, nullptr, nullptr, kMaxWalkedFileBytes},
    {pkPng, "PNG", ".PNG", false, false, 6, LooksLikePng, DecodePng, DecodePngBitmap, DecodeOverBackground,
     kMaxWalkedFileBytes},
    {pkTiff, "TIFF", ".TIF;.TIFF", false, false, 7, LooksLikeTiff, DecodeTiff, DecodeTiffBitmap, DecodeOverBackground,
     kMaxWalkedFileBytes},
    {pkWebp, "WebP", ".WEBP", false, false, 8, LooksLikeWebp, DecodeWebp, DecodeWebpBitmap, DecodeOverBackground,
     kMaxWalkedFileBytes},
};
constexpr std::size_t kReaderCount = std::size(kReaders);

constexpr std::array<const PictureReader*, kReaderCount> kSniffingOrder = [] {
  std::array<const PictureReader*, kReaderCount> order{};
  for (const PictureReader& reader : kReaders) order.at(static_cast<std::size_t>(reader.sniffOrder)) = &reader;
  return order;
}();
static_assert(std::ranges::none_of(kSniffingOrder, [](const PictureReader* r) { return r == nullptr; }),
              "each row needs its own place in the sniffing order");

bool OccursAfterStart(const std::string& upper, std::string_view needle) {
  const std::size_t at = upper.find(needle);
  return at != std::string::npos && at > 0;
}

}  // namespace

std::span<const PictureReader> PictureReaders() { return kReaders; }

const PictureReader* ReaderForName(const std::string& path, ReaderScope scope) {
  std::string upper = path;
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  for (const PictureReader& reader : kReaders) {
    if (!OpensByName(reader) || !InScope(reader, scope)) continue;
    std::string_view suffixes = reader.suffixes;
    while (!suffixes.empty()) {
      const std::size_t semicolon = suffixes.find(';');
      if (OccursAfterStart(upper, suffixes.substr(0, semicolon))) return &reader;
      suffixes = semicolon == std::string_view::npos ? std::string_view{} : suffixes.substr(semicolon + 1);
    }
  }
  return nullptr;
}

const PictureReader* ReaderForContent(ByteSpan content, ReaderScope scope) {
  for (const PictureReader* reader : kSniffingOrder) {
    if (InScope(*reader, scope) && reader->looksLike(content)) return reader;
  }
  return nullptr;
}

bool IsJpegContent(const PictureReader& reader) { return reader.decode == DecodeJpeg; }

}  // namespace files
