#pragma once
#include <chrono>
#include <string>

#include "draw/Bitmap.h"
#include "files/PictureEncoders.h"
#include "files/SaveResult.h"
#include "files/Ticking.h"

namespace files {

// WritePictureFile (files/PictureWriter.h), writing on another thread and
// ticking meanwhile. The picture being written is only read; the ticks must
// not change it.
SaveResult WritePictureFile(draw::HBITMAP image, const std::string& path, const PictureMetadata& metadata,
                            const Ticker& tick, std::chrono::milliseconds interval = kTickInterval);
inline SaveResult WritePictureFile(draw::HBITMAP image, const std::string& path, const Ticker& tick,
                                   std::chrono::milliseconds interval = kTickInterval) {
  return WritePictureFile(image, path, PictureMetadata{}, tick, interval);
}

}  // namespace files
