#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "draw/Bitmap.h"
#include "draw/Rect.h"
#include "files/PictureEncoders.h"

namespace files {

// An encoder that takes the picture in bands, top down, so that the picture
// need never be whole in memory: Begin with its size, then WriteRows until
// every row has been given, then Finish. Any call that fails ends the file;
// nothing more is called but the destructor, which frees whatever is held.
// A whole picture is the same calls with one band (WriteWithBands), so the
// bytes do not depend on how the rows were cut.
class PictureBandWriter {
 public:
  virtual ~PictureBandWriter() = default;
  // The descriptor stays the caller's; it must stay open until Finish.
  virtual EncodeStatus Begin(draw::Size size, const PictureMetadata& metadata, int fd) = 0;
  // `count` rows, each `strideWords` pixel words after the one above it.
  virtual EncodeStatus WriteRows(const std::uint32_t* rows, std::size_t strideWords, int count) = 0;
  virtual EncodeStatus Finish() = 0;
};

// The whole picture as one band.
EncodeStatus WriteWithBands(PictureBandWriter& writer, const draw::Bitmap& image, const PictureMetadata& metadata,
                            int fd);

// Writers of formats that need the whole picture at once (BMP is written
// bottom up, GIF's palette is chosen from every pixel): the bands are
// gathered, then the whole-picture encoder writes them.
using WholePictureWrite = EncodeStatus (*)(const draw::Bitmap& image, const PictureMetadata& metadata, int fd);
std::unique_ptr<PictureBandWriter> GatheringBandWriter(WholePictureWrite write);

// The band writers of the formats that stream.
std::unique_ptr<PictureBandWriter> JpegBandWriter();
std::unique_ptr<PictureBandWriter> PngBandWriter();
std::unique_ptr<PictureBandWriter> TiffBandWriter();

}  // namespace files
