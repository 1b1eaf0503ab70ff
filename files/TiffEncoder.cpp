#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <memory>
#include <new>

#include <tiffio.h>

#include "files/PictureEncoders.h"

namespace files {
namespace {

// Problems come back as the write's result, not as text on the console.
int Silence(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct OptionsFree {
  void operator()(TIFFOpenOptions* o) const { TIFFOpenOptionsFree(o); }
};

}  // namespace

// An RGB TIFF file, 8 bits a sample, in uncompressed strips. LZW made
// photographs larger than their pixels (a 24-megapixel 3D picture took
// 88 MB for 72 MB of samples) and took several times as long as a JPEG
// save; zlib's fastest settings still take about five times as long as the
// JPEG save with both cores on it.
EncodeStatus WriteTiff(const draw::Bitmap& image, int fd) {
  const int width = image.Width();
  const int height = image.Height();
  std::unique_ptr<std::uint8_t[]> row(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(width) * 3]);
  std::unique_ptr<TIFFOpenOptions, OptionsFree> options(TIFFOpenOptionsAlloc());
  if (!row || !options) return EncodeStatus::kNoMemory;
  TIFFOpenOptionsSetErrorHandlerExtR(options.get(), Silence, nullptr);
  TIFFOpenOptionsSetWarningHandlerExtR(options.get(), Silence, nullptr);

  const int copy = dup(fd);
  if (copy < 0) return EncodeStatus::kWriteFailed;
  TIFF* tiff = TIFFFdOpenExt(copy, "picture", "w", options.get());
  if (tiff == nullptr) {
    close(copy);
    return EncodeStatus::kWriteFailed;
  }
  bool ok = TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(width)) &&
            TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(height)) &&
            TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8) && TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3) &&
            TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB) &&
            TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
            TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) &&
            TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE) &&
            TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
  for (int y = 0; ok && y < height; ++y) {
    const std::uint32_t* src = image.Row(y);
    std::uint8_t* p = row.get();
    for (int x = 0; x < width; ++x, p += 3) {
      p[0] = static_cast<std::uint8_t>(src[x] >> 16);
      p[1] = static_cast<std::uint8_t>(src[x] >> 8);
      p[2] = static_cast<std::uint8_t>(src[x]);
    }
    ok = TIFFWriteScanline(tiff, row.get(), static_cast<std::uint32_t>(y), 0) == 1;
  }
  ok = ok && TIFFFlush(tiff) == 1;
  const int failure = errno;  // of the write that failed, for the caller
  TIFFClose(tiff);            // closes the copy
  errno = failure;
  return ok ? EncodeStatus::kOk : EncodeStatus::kWriteFailed;
}

}  // namespace files
