#include "files/LoadPicture.h"

#include <sys/stat.h>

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
  return DeclaredPictureSize(bytes.Span());
}

LoadResult LoadPicture(const std::string& path, draw::COLORREF background, ReaderScope scope,
                       std::int64_t maxPixels) {
  LoadResult result;
  try {
    const std::optional<PictureSize> declared = DeclaredSizeOfFile(path);
    if (declared && !PictureSizeAllowed(declared->width, declared->height, maxPixels)) return TooLarge(*declared);
    result.picture.reset(DecodePictureFile(path, background, scope));
  } catch (const std::bad_alloc&) {
    result.error = LoadError::kNoMemory;
    return result;
  }
  if (result.picture == nullptr) {
    result.error = WhyNoPicture(path, scope);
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
