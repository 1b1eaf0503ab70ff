#include "files/SaveProgress.h"

#include "files/PictureWriter.h"

namespace files {

SaveResult WritePictureFile(draw::HBITMAP image, const std::string& path, const Ticker& tick,
                            std::chrono::milliseconds interval) {
  return RunTicking([image, &path] { return WritePictureFile(image, path); }, tick, interval);
}

}  // namespace files
