#include <unistd.h>

#include <cerrno>
#include <memory>
#include <new>

#include <gif_lib.h>

#include "files/PaletteQuantizer.h"
#include "files/PictureEncoders.h"

namespace files {
namespace {

constexpr int kMaxGifSide = 65535;

struct MapFree {
  void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

}  // namespace

EncodeStatus WriteGif(const draw::Bitmap& image, int fd) {
  const int width = image.Width();
  const int height = image.Height();
  if (width > kMaxGifSide || height > kMaxGifSide) return EncodeStatus::kTooLarge;

  const PaletteQuantizer quantizer(image);  // may throw std::bad_alloc; the caller turns it into a failure
  const std::vector<std::uint32_t>& palette = quantizer.Palette();
  int bits = 1;
  while ((1u << bits) < palette.size()) ++bits;
  std::unique_ptr<ColorMapObject, MapFree> map(GifMakeMapObject(1 << bits, nullptr));
  std::unique_ptr<GifPixelType[]> line(new (std::nothrow) GifPixelType[width]);
  if (!map || !line) return EncodeStatus::kNoMemory;
  for (int i = 0; i < map->ColorCount; ++i) {
    const std::uint32_t c = i < static_cast<int>(palette.size()) ? palette[i] : 0;
    map->Colors[i] = GifColorType{static_cast<GifByteType>(c >> 16), static_cast<GifByteType>(c >> 8),
                                  static_cast<GifByteType>(c)};
  }

  const int copy = dup(fd);
  if (copy < 0) return EncodeStatus::kWriteFailed;
  int error = 0;
  GifFileType* gif = EGifOpenFileHandle(copy, &error);  // owns the copy from here on
  if (gif == nullptr) {
    close(copy);
    return EncodeStatus::kWriteFailed;
  }
  bool ok = EGifPutScreenDesc(gif, width, height, 8, 0, map.get()) != GIF_ERROR &&
            EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) != GIF_ERROR;
  for (int y = 0; ok && y < height; ++y) {
    const std::uint32_t* row = image.Row(y);
    for (int x = 0; x < width; ++x) line[x] = quantizer.IndexOf(row[x]);
    ok = EGifPutLine(gif, line.get(), width) != GIF_ERROR;
  }
  const int failure = errno;  // of the write that failed, for the caller
  const bool closed = EGifCloseFile(gif, &error) != GIF_ERROR;
  if (!ok) errno = failure;
  return ok && closed ? EncodeStatus::kOk : EncodeStatus::kWriteFailed;
}

}  // namespace files
