#include "files/LoadPicture.h"

#include <sys/stat.h>

#include <memory>
#include <new>

#include "files/FileBytes.h"
#include "files/PictureFile.h"

namespace files {
namespace {

// The loaders only say no; the name and the file tell why.
LoadError WhyNoPicture(const std::string& path, ReaderScope scope) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return LoadError::kCannotOpen;
  if (!S_ISREG(st.st_mode)) return LoadError::kNotAFile;
  if (ReaderForName(path, scope) == nullptr) return LoadError::kNoReader;
  return LoadError::kUnreadable;
}

// Whether memory could hold what decoding the declared picture takes at
// least, the file's bytes and the picture's pixels: a decoder that gives
// nothing for a picture it could not make says no more, and a shortage
// must not read as a damaged file. The block is let go untouched.
bool CanHoldDecoding(const PictureSize& size, const std::string& path) {
  constexpr std::uint64_t kBytesPerPixel = 4;
  struct stat st {};
  const std::uint64_t fileBytes = stat(path.c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
  const std::uint64_t bytes = static_cast<std::uint64_t>(size.Pixels()) * kBytesPerPixel + fileBytes;
  const std::unique_ptr<std::uint8_t[]> block(new (std::nothrow) std::uint8_t[bytes]);
  return block != nullptr;
}

LoadResult TooLarge(const PictureSize& size) {
  LoadResult result;
  result.error = LoadError::kTooLarge;
  result.size = size;
  return result;
}

}  // namespace

std::optional<PictureSize> DeclaredSizeOfFile(const std::string& path) {
  FileBytes bytes;
  if (!bytes.Map(path)) return std::nullopt;
  const std::optional<PictureSize> size = DeclaredPictureSize(bytes.Span());
  if (bytes.CutShort()) return std::nullopt;
  return size;
}

LoadResult LoadPicture(const std::string& path, draw::COLORREF background, ReaderScope scope,
                       std::int64_t maxPixels) {
  LoadResult result;
  std::optional<PictureSize> declared;
  try {
    declared = DeclaredSizeOfFile(path);
    if (declared && !PictureSizeAllowed(declared->width, declared->height, maxPixels)) return TooLarge(*declared);
    result.picture.reset(DecodePictureFile(path, background, scope));
  } catch (const std::bad_alloc&) {
    result.error = LoadError::kNoMemory;
    return result;
  }
  if (result.picture == nullptr) {
    result.error = WhyNoPicture(path, scope);
    if (result.error == LoadError::kUnreadable && declared && !CanHoldDecoding(*declared, path)) {
      result.error = LoadError::kNoMemory;
    }
  } else if (const PictureSize size{result.picture->Width(), result.picture->Height()};
             size.Pixels() > maxPixels) {
    // Headers that could not be read before the decoder read them.
    return TooLarge(size);
  }
  return result;
}

LoadResult LoadPicture(const std::string& path, draw::COLORREF background, const Ticker& tick,
                       std::chrono::milliseconds interval, ReaderScope scope, std::int64_t maxPixels) {
  return RunTicking([&path, background, scope, maxPixels] { return LoadPicture(path, background, scope, maxPixels); },
                    tick, interval);
}

}  // namespace files
