#include <unistd.h>

#include <cerrno>
#include <memory>
#include <new>

#include <gif_lib.h>

#include "files/AnimatedGif.h"
#include "files/PaletteQuantizer.h"
#include "files/PictureEncoders.h"

namespace files {
namespace {

constexpr int kMaxGifSide = 65535;

struct MapFree {
  void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};
using ColourMap = std::unique_ptr<ColorMapObject, MapFree>;

// The quantizer's palette as a GIF colour map of a power-of-two size;
// null without memory.
ColourMap MapOf(const PaletteQuantizer& quantizer) {
  const std::vector<std::uint32_t>& palette = quantizer.Palette();
  int bits = 1;
  while ((1u << bits) < palette.size()) ++bits;
  ColourMap map(GifMakeMapObject(1 << bits, nullptr));
  if (!map) return map;
  for (int i = 0; i < map->ColorCount; ++i) {
    const std::uint32_t c = i < static_cast<int>(palette.size()) ? palette[i] : 0;
    map->Colors[i] = GifColorType{static_cast<GifByteType>(c >> 16), static_cast<GifByteType>(c >> 8),
                                  static_cast<GifByteType>(c)};
  }
  return map;
}

// The picture's rows as palette indices, after its image descriptor.
bool PutFrame(GifFileType* gif, const draw::Bitmap& image, const PaletteQuantizer& quantizer, GifPixelType* line) {
  const int width = image.Width();
  const int height = image.Height();
  bool ok = EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) != GIF_ERROR;
  for (int y = 0; ok && y < height; ++y) {
    const std::uint32_t* row = image.Row(y);
    for (int x = 0; x < width; ++x) line[x] = quantizer.IndexOf(row[x]);
    ok = EGifPutLine(gif, line, width) != GIF_ERROR;
  }
  return ok;
}

// The application extension that makes readers loop an animation for ever.
bool PutLoopForever(GifFileType* gif) {
  static const GifByteType kApplication[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
  static const GifByteType kLoopCount[] = {1, 0, 0};  // sub-block 1: repeat count 0, for ever
  return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) != GIF_ERROR &&
         EGifPutExtensionBlock(gif, sizeof kApplication, kApplication) != GIF_ERROR &&
         EGifPutExtensionBlock(gif, sizeof kLoopCount, kLoopCount) != GIF_ERROR &&
         EGifPutExtensionTrailer(gif) != GIF_ERROR;
}

bool PutFrameDelay(GifFileType* gif, int centiseconds) {
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.DelayTime = centiseconds;
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType bytes[4];
  const std::size_t n = EGifGCBToExtension(&control, bytes);
  return EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(n), bytes) != GIF_ERROR;
}

// An encoder writing to a duplicate of the caller's descriptor; null when
// none can be opened.
GifFileType* OpenGif(int fd) {
  const int copy = dup(fd);
  if (copy < 0) return nullptr;
  int error = 0;
  GifFileType* gif = EGifOpenFileHandle(copy, &error);  // owns the copy from here on
  if (gif == nullptr) close(copy);
  return gif;
}

// Closes the file; after a write that failed, errno stays that write's,
// for the caller.
bool CloseGif(GifFileType* gif, bool wroteAll) {
  const int failure = errno;
  int error = 0;
  const bool closed = EGifCloseFile(gif, &error) != GIF_ERROR;
  if (!wroteAll) errno = failure;
  return closed;
}

}  // namespace

EncodeStatus WriteGif(const draw::Bitmap& image, const PictureMetadata&, int fd) {
  const int width = image.Width();
  const int height = image.Height();
  if (width > kMaxGifSide || height > kMaxGifSide) return EncodeStatus::kTooLarge;

  const PaletteQuantizer quantizer(image);  // may throw std::bad_alloc; the caller turns it into a failure
  const ColourMap map = MapOf(quantizer);
  std::unique_ptr<GifPixelType[]> line(new (std::nothrow) GifPixelType[width]);
  if (!map || !line) return EncodeStatus::kNoMemory;

  GifFileType* gif = OpenGif(fd);
  if (gif == nullptr) return EncodeStatus::kWriteFailed;
  const bool ok = EGifPutScreenDesc(gif, width, height, 8, 0, map.get()) != GIF_ERROR &&
                  PutFrame(gif, image, quantizer, line.get());
  const bool closed = CloseGif(gif, ok);
  return ok && closed ? EncodeStatus::kOk : EncodeStatus::kWriteFailed;
}

EncodeStatus WriteAnimatedGif(std::span<const draw::Bitmap* const> frames, int delayCentiseconds, int fd) {
  if (frames.empty()) return EncodeStatus::kWriteFailed;
  const int width = frames[0]->Width();
  const int height = frames[0]->Height();
  for (const draw::Bitmap* frame : frames) {
    if (frame->Width() != width || frame->Height() != height) return EncodeStatus::kWriteFailed;
  }
  if (width > kMaxGifSide || height > kMaxGifSide) return EncodeStatus::kTooLarge;

  const PaletteQuantizer quantizer(frames);  // may throw std::bad_alloc
  const ColourMap map = MapOf(quantizer);
  std::unique_ptr<GifPixelType[]> line(new (std::nothrow) GifPixelType[width]);
  if (!map || !line) return EncodeStatus::kNoMemory;

  GifFileType* gif = OpenGif(fd);
  if (gif == nullptr) return EncodeStatus::kWriteFailed;
  EGifSetGifVersion(gif, true);  // delays and looping are GIF89a's
  bool ok = EGifPutScreenDesc(gif, width, height, 8, 0, map.get()) != GIF_ERROR && PutLoopForever(gif);
  for (const draw::Bitmap* frame : frames) {
    ok = ok && PutFrameDelay(gif, delayCentiseconds) && PutFrame(gif, *frame, quantizer, line.get());
  }
  const bool closed = CloseGif(gif, ok);
  return ok && closed ? EncodeStatus::kOk : EncodeStatus::kWriteFailed;
}

}  // namespace files
