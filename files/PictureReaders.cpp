#include "files/PictureReaders.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "files/BitmapFileReader.h"
#include "files/GifDecoder.h"
#include "files/HeifDecoder.h"
#include "files/IconDecoder.h"
#include "files/JpegDecoder.h"
#include "files/NameCase.h"
#include "files/PictureFile.h"
#include "files/PngDecoder.h"
#include "files/StereoViewsReader.h"
#include "files/TiffDecoder.h"
#include "files/WebpDecoder.h"

namespace files {
namespace {

// A bitmap file is read pixel for pixel at its own size: the background
// plays no part.
draw::HBITMAP ReadBitmapPixels(ByteSpan file, draw::COLORREF, ReaderScope) { return ReadBitmapFile(file); }

// The bitmap reader needs only the bytes its headers point at, and icons
// are found through their directory's offsets: neither walks a whole file.
// TIFF files are read through their offsets too, but each strip or tile may
// lie anywhere in the file: capped like the readers that walk.
//
// A stereo file decoded as plain JPEG content gives its first picture, as
// it always has; its views come from its row's views.
constexpr PictureReader kReaders[] = {
    {pkBitmap, "bitmap", ".BMP", true, true, 5, LooksLikeBitmapFile, DecodeBitmapFile, nullptr, ReadBitmapPixels, nullptr,
     0, DeclaredBitmapSize},
    {pkIcon, "icon", ".ICO", false, true, 4, LooksLikeIcon, DecodeIcon, nullptr, DecodeOverBackground, nullptr, 0,
     DeclaredIconSize},
    {pkJpeg, "JPEG", ".JPG;.JPEG", true, true, 2, LooksLikeJpeg, DecodeJpeg, nullptr, DecodeOverBackground, nullptr,
     kMaxWalkedFileBytes, DeclaredJpegSize},
    {pkGif, "GIF", ".GIF", true, true, 3, LooksLikeGif, DecodeGif, nullptr, DecodeOverBackground, nullptr,
     kMaxWalkedFileBytes, DeclaredGifSize},
    {pkMpo, "MPO", ".MPO", false, true, 0, LooksLikeMpo, DecodeJpeg, nullptr, nullptr, &kMpoViews,
     kMaxWalkedFileBytes, DeclaredJpegSize},
    {pkJps, "JPS", ".JPS", false, true, 1, LooksLikeJps, DecodeJpeg, nullptr, nullptr, &kJpsViews,
     kMaxWalkedFileBytes, DeclaredJpegSize},
    {pkPng, "PNG", ".PNG", false, false, 6, LooksLikePng, DecodePng, DecodePngBitmap, DecodeOverBackground, nullptr,
     kMaxWalkedFileBytes, DeclaredPngSize},
    {pkTiff, "TIFF", ".TIF;.TIFF", false, false, 7, LooksLikeTiff, DecodeTiff, DecodeTiffBitmap, DecodeOverBackground,
     nullptr, kMaxWalkedFileBytes, DeclaredTiffSize},
    {pkWebp, "WebP", ".WEBP", false, false, 8, LooksLikeWebp, DecodeWebp, DecodeWebpBitmap, DecodeOverBackground,
     nullptr, kMaxWalkedFileBytes, DeclaredWebpSize},
    {pkHeif, "HEIC", ".HEIC;.HEIF", false, false, 9, LooksLikeHeif, DecodeHeif, DecodeHeifBitmap, DecodeOverBackground,
     &kHeifViews, kMaxWalkedFileBytes, DeclaredHeifSize},
};
constexpr std::size_t kReaderCount = std::size(kReaders);

constexpr std::array<const PictureReader*, kReaderCount> kSniffingOrder = [] {
  std::array<const PictureReader*, kReaderCount> order{};
  for (const PictureReader& reader : kReaders) order.at(static_cast<std::size_t>(reader.sniffOrder)) = &reader;
  return order;
}();
static_assert(std::ranges::none_of(kSniffingOrder, [](const PictureReader* r) { return r == nullptr; }),
              "each row needs its own place in the sniffing order");

// Whether the test holds for one of the row's suffixes.
template <typename Test>
bool AnySuffix(const PictureReader& reader, Test test) {
  std::string_view suffixes = reader.suffixes;
  while (!suffixes.empty()) {
    const std::size_t semicolon = suffixes.find(';');
    if (test(suffixes.substr(0, semicolon))) return true;
    suffixes = semicolon == std::string_view::npos ? std::string_view{} : suffixes.substr(semicolon + 1);
  }
  return false;
}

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
    if (AnySuffix(reader, [&upper](std::string_view suffix) { return OccursAfterStart(upper, suffix); })) {
      return &reader;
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

bool NameEndsWithSuffixOf(const std::string& name, const PictureReader& reader) {
  return AnySuffix(reader, [&name](std::string_view suffix) {
    return name.size() >= suffix.size() &&
           SameIgnoringCase(std::string_view(name).substr(name.size() - suffix.size()), suffix);
  });
}

bool IsJpegContent(const PictureReader& reader) { return reader.decode == DecodeJpeg; }

}  // namespace files
