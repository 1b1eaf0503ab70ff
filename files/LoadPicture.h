#pragma once
#include <chrono>
#include <string>

#include "draw/Bitmap.h"
#include "draw/Color.h"
#include "files/PictureReaders.h"
#include "files/Ticking.h"

namespace files {

// Why a picture file gave no picture.
enum class LoadError { kNone, kCannotOpen, kNotAFile, kNoReader, kUnreadable, kNoMemory };

struct LoadResult {
  draw::OwnedBitmap picture;  // set exactly when error is kNone
  LoadError error = LoadError::kNone;
  bool ok() const { return error == LoadError::kNone; }
};

// A picture file's pixels: the reader is chosen by the name among the
// scope's readers (ReaderForName), transparent parts are drawn over the
// background. The window's two open commands load in their own scope, every
// other way of opening a picture in the scope of every reader. Never
// throws: running out of memory is kNoMemory.
LoadResult LoadPicture(const std::string& path, draw::COLORREF background,
                       ReaderScope scope = ReaderScope::kOpenCommands);
// The same, decoding on another thread and ticking meanwhile.
LoadResult LoadPicture(const std::string& path, draw::COLORREF background, const Ticker& tick,
                       std::chrono::milliseconds interval = kTickInterval,
                       ReaderScope scope = ReaderScope::kOpenCommands);

}  // namespace files
