#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "draw/Rect.h"
#include "files/PictureEncoders.h"
#include "files/SaveResult.h"
#include "files/Ticking.h"

namespace files {

// How a maker hands over the picture's next `count` rows, top down (each
// strideWords words after the one above): FALSE once the writing has
// failed, when the maker should give up.
using BandPut = std::function<bool(const std::uint32_t* rows, std::size_t strideWords, int count)>;
// Makes the whole picture, band by band, into `put`; FALSE when it could
// not (the file is then not written).
using BandMaker = std::function<bool(const BandPut& put)>;

struct BandedSaveResult {
  SaveResult saved;       // not ok when either side failed
  bool made = true;       // FALSE: the maker failed (its failure, not the file's)
};

// Bands a save holds at most, made and waiting to be written.
constexpr std::size_t kBandsHeld = 2;

// WritePictureFile (files/PictureWriter.h) for a picture that is never
// whole: the maker's bands are encoded on a thread of their own while the
// next ones are made, at most kBandsHeld of them waiting, and the file takes
// the path's place only once every row is written. Ticks as WritePictureFile
// does while it works. A failure of either side stops both; an exception of
// the maker (out of memory) reaches the caller after the writer has
// stopped, with nothing written.
BandedSaveResult SaveInBands(const std::string& path, draw::Size size, const PictureMetadata& metadata,
                             const BandMaker& make, const Ticker& tick = {},
                             std::chrono::milliseconds interval = kTickInterval);

}  // namespace files
