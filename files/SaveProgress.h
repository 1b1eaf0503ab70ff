#pragma once
#include <chrono>
#include <functional>
#include <string>

#include "draw/Bitmap.h"
#include "files/SaveResult.h"

namespace files {

// Called on the caller's thread, about every interval, while a save runs on
// a thread of its own, with the time since it started: enough for a host to
// show that it is still working (after half a second, say) and to keep its
// window painted. The picture being written is only read meanwhile; the
// callback must not change it.
using SaveTicker = std::function<void(std::chrono::milliseconds elapsed)>;

// Runs work() on another thread and ticks until it returns, then returns
// its result. Without a thread to be had, runs it here without ticks.
SaveResult RunTicking(const std::function<SaveResult()>& work, const SaveTicker& tick,
                      std::chrono::milliseconds interval);

// WritePictureFile (files/PictureWriter.h), ticking while it writes.
SaveResult WritePictureFile(draw::HBITMAP image, const std::string& path, const SaveTicker& tick,
                            std::chrono::milliseconds interval = std::chrono::milliseconds(100));

}  // namespace files
