#pragma once
#include <chrono>
#include <string>

#include "draw/Bitmap.h"
#include "draw/Color.h"
#include "files/PictureReaders.h"
#include "files/DeclaredSize.h"
#include "files/PictureLimits.h"
#include "files/Ticking.h"

namespace files {

// Why a picture file gave no picture.
// kTooLarge: a picture of more pixels than the limit the load was given.
enum class LoadError { kNone, kCannotOpen, kNotAFile, kNoReader, kUnreadable, kNoMemory, kTooLarge };

struct LoadResult {
  draw::OwnedBitmap picture;  // set exactly when error is kNone
  LoadError error = LoadError::kNone;
  PictureSize size;  // for kTooLarge: the picture's size
  bool ok() const { return error == LoadError::kNone; }
};

// The size a picture file's headers declare (DeclaredPictureSize), for a
// regular file; nothing otherwise.
std::optional<PictureSize> DeclaredSizeOfFile(const std::string& path);

// A picture file's pixels: the reader is chosen by the name among the
// scope's readers (ReaderForName), transparent parts are drawn over the
// background. The window's two open commands load in their own scope, every
// other way of opening a picture in the scope of every reader. A picture of
// more than maxPixels is kTooLarge, told by its headers before it is decoded
// where they can be read. Never throws: running out of memory is kNoMemory,
// also when the decoder gave nothing for a declared picture whose pixels
// memory cannot hold.
LoadResult LoadPicture(const std::string& path, draw::COLORREF background,
                       ReaderScope scope = ReaderScope::kOpenCommands, std::int64_t maxPixels = kMaxPicturePixels);
// The same, decoding on another thread and ticking meanwhile.
LoadResult LoadPicture(const std::string& path, draw::COLORREF background, const Ticker& tick,
                       std::chrono::milliseconds interval = kTickInterval,
                       ReaderScope scope = ReaderScope::kOpenCommands, std::int64_t maxPixels = kMaxPicturePixels);

}  // namespace files
