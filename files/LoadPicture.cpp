#include "files/LoadPicture.h"

#include <sys/stat.h>

#include <new>

#include "files/PictureFile.h"
#include "files/PictureKind.h"

namespace files {
namespace {

// The loaders only say no; the name and the file tell why.
LoadError WhyNoPicture(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return LoadError::kCannotOpen;
  if (!S_ISREG(st.st_mode)) return LoadError::kNotAFile;
  if (DetectPictureKind(path) == pkUnknown) return LoadError::kNoReader;
  return LoadError::kUnreadable;
}

}  // namespace

LoadResult LoadPicture(const std::string& path, draw::COLORREF background) {
  LoadResult result;
  try {
    result.picture.reset(DecodePictureFile(path, background));
  } catch (const std::bad_alloc&) {
    result.error = LoadError::kNoMemory;
    return result;
  }
  if (result.picture == nullptr) result.error = WhyNoPicture(path);
  return result;
}

LoadResult LoadPicture(const std::string& path, draw::COLORREF background, const Ticker& tick,
                       std::chrono::milliseconds interval) {
  return RunTicking([&path, background] { return LoadPicture(path, background); }, tick, interval);
}

}  // namespace files
