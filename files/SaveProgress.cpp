/*
 * Hands the plain WritePictureFile to RunTicking; path and metadata are captured by reference,
 * which holds because RunTicking returns the result before this call ends.
 */
#include "files/SaveProgress.h"

#include "files/PictureWriter.h"

namespace files {

SaveResult WritePictureFile(draw::HBITMAP image, const std::string& path, const PictureMetadata& metadata,
                            const Ticker& tick, std::chrono::milliseconds interval) {
  return RunTicking([image, &path, &metadata] { return WritePictureFile(image, path, metadata); }, tick, interval);
}

}  // namespace files
