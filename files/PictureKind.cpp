#include "files/PictureKind.h"

#include <algorithm>
#include <cctype>

namespace files {
namespace {

bool OccursAfterStart(const std::string& upper, const char* needle) {
  const std::size_t at = upper.find(needle);
  return at != std::string::npos && at > 0;
}

}  // namespace

PictureKind DetectPictureKind(const std::string& path) {
  std::string upper = path;
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  if (OccursAfterStart(upper, ".BMP")) return pkBitmap;
  if (OccursAfterStart(upper, ".ICO")) return pkIcon;
  if (OccursAfterStart(upper, ".JPG") || OccursAfterStart(upper, ".JPEG")) return pkJpeg;
  if (OccursAfterStart(upper, ".GIF")) return pkGif;
  return pkUnknown;
}

}  // namespace files
