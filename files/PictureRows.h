#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "draw/Color.h"
#include "draw/Rect.h"
#include "files/LoadPicture.h"

namespace files {

// A picture read top down, a few rows at a time, so that it need never be
// whole in memory: the rows LoadPicture's picture holds, in order.
class PictureRows {
 public:
  virtual ~PictureRows() = default;
  draw::Size size() const { return size_; }
  // The next `rows` rows into dest, each strideWords words after the one
  // above; FALSE when the file fails (damaged past its header, cut short)
  // or fewer rows are left. Nothing is read after a failure.
  virtual bool Read(std::uint32_t* dest, std::size_t strideWords, int rows) = 0;

 protected:
  draw::Size size_;
};

struct PictureRowsOpen {
  std::unique_ptr<PictureRows> rows;  // set exactly when error is kNone
  LoadError error = LoadError::kNone;
  PictureSize size;  // for kTooLarge: the picture's size
  bool ok() const { return error == LoadError::kNone; }
};

// A picture file opened to be read by rows, with LoadPicture's choice of
// reader, limits and errors. Colour and grey JPEG files the right way up
// (libjpeg-turbo's scanlines), PNG files that are not interlaced (libpng's
// rows) and TIFF files without a profile whose rows run top down (whole
// strips or tiles) are decoded as their rows are read, colours made sRGB
// and transparent parts drawn over the background as they come; every
// other file is decoded whole here and served by rows.
PictureRowsOpen OpenPictureRows(const std::string& path, std::int64_t maxPixels = kMaxPicturePixels,
                                draw::COLORREF background = 0xFFFFFF, ReaderScope scope = ReaderScope::kEveryReader);

// A JPEG file's rows as they are decoded; null for content this does not
// stream (not JPEG, inks, an Exif turn, a damaged header).
std::unique_ptr<PictureRows> OpenJpegRows(ByteSpan data);
// A PNG file's rows as they are decoded; null for content this does not
// stream (not PNG, interlaced, a damaged header).
std::unique_ptr<PictureRows> OpenPngRows(ByteSpan data, draw::COLORREF background);
// A TIFF file's rows as they are decoded; null for content this does not
// stream (not TIFF, a profile, rows stored in another order, a damaged
// header).
std::unique_ptr<PictureRows> OpenTiffRows(ByteSpan data, draw::COLORREF background);

}  // namespace files
