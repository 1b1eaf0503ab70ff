#include "files/LoadPicture.h"

#include <sys/stat.h>

#include <new>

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

}  // namespace

LoadResult LoadPicture(const std::string& path, draw::COLORREF background, ReaderScope scope) {
  LoadResult result;
  try {
    result.picture.reset(DecodePictureFile(path, background, scope));
  } catch (const std::bad_alloc&) {
    result.error = LoadError::kNoMemory;
    return result;
  }
  if (result.picture == nullptr) result.error = WhyNoPicture(path, scope);
  return result;
}

LoadResult LoadPicture(const std::string& path, draw::COLORREF background, const Ticker& tick,
                       std::chrono::milliseconds interval, ReaderScope scope) {
  return RunTicking([&path, background, scope] { return LoadPicture(path, background, scope); }, tick, interval);
}

}  // namespace files
