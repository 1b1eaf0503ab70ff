/*
 * Decodes the first frame of a GIF held in memory through giflib. ReadFromMemory feeds the library
 * from a MemoryInput cursor. SkipToFirstImage walks extension records up to the first image
 * descriptor and notes the transparent index. DecodeGif then copies the frame's rows into an RGBA
 * picture the size of the logical screen, using the frame's own colour table or else the global
 * one. GifHandle closes the library handle on every return path.
 */
#include "files/GifDecoder.h"

#include <cstring>
#include <memory>
#include <new>

#include <gif_lib.h>

#include "files/PictureLimits.h"

namespace files {
namespace {

struct MemoryInput {
  ByteSpan data;
  std::size_t at = 0;
};

int ReadFromMemory(GifFileType* gif, GifByteType* buffer, int length) {
  auto* in = static_cast<MemoryInput*>(gif->UserData);
  if (length <= 0) return 0;
  // at never passes the data's size, so left cannot wrap; once the data is used up, 0 bytes are
  // copied and 0 is returned.
  const std::size_t left = in->data.size() - in->at;
  const std::size_t n = static_cast<std::size_t>(length) < left ? static_cast<std::size_t>(length) : left;
  std::memcpy(buffer, in->data.data() + in->at, n);
  in->at += n;
  return static_cast<int>(n);
}

struct GifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};
using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

constexpr int kNoTransparency = -1;

// Reads records up to the first image descriptor, remembering the
// transparent colour of the last graphic control block before it.
bool SkipToFirstImage(GifFileType* gif, int& transparent) {
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) return false;
    if (type == IMAGE_DESC_RECORD_TYPE) return DGifGetImageDesc(gif) != GIF_ERROR;
    if (type != EXTENSION_RECORD_TYPE) return false;  // the file ends without a picture
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
    // block[0] is the sub-block length; bit 0 of block[1] is the transparency flag and block[4]
    // the index. A later control block overrides an earlier one, and one without the flag clears
    // it.
    if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4) {
      transparent = (block[1] & 0x01) ? block[4] : kNoTransparency;
    }
    // The remaining sub-blocks are drained so that the next record type is read from the right
    // place.
    while (block != nullptr) {
      if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
    }
  }
}

}  // namespace

bool LooksLikeGif(ByteSpan data) {
  return data.size() >= 6 &&
         (std::memcmp(data.data(), "GIF87a", 6) == 0 || std::memcmp(data.data(), "GIF89a", 6) == 0);
}

DecodedPicturePtr DecodeGif(ByteSpan data) {
  if (!LooksLikeGif(data)) return nullptr;
  MemoryInput input{data, 0};
  int error = 0;
  GifHandle gif(DGifOpen(&input, ReadFromMemory, &error));
  if (!gif) return nullptr;
  int transparent = kNoTransparency;
  if (!SkipToFirstImage(gif.get(), transparent)) return nullptr;

  const GifImageDesc& frame = gif->Image;
  const ColorMapObject* colours = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
  // A frame with neither its own nor a global colour table is refused.
  if (colours == nullptr || colours->Colors == nullptr) return nullptr;
  if (!PictureSizeAllowed(frame.Width, frame.Height) || frame.Left < 0 || frame.Top < 0) return nullptr;
  // A screen of no size is taken to be just large enough for the frame.
  int screenWidth = gif->SWidth;
  int screenHeight = gif->SHeight;
  // A frame at left 3 with width 10 on a screen of width 0 gives a screen width of 13.
  if (screenWidth <= 0 || screenHeight <= 0) {
    screenWidth = frame.Left + frame.Width;
    screenHeight = frame.Top + frame.Height;
  }
  DecodedPicturePtr picture = DecodedPicture::Create(screenWidth, screenHeight, true);
  std::unique_ptr<GifPixelType[]> line(new (std::nothrow) GifPixelType[frame.Width]);
  if (!picture || !line) return nullptr;

  // Interlaced rows come in four passes; for a height of 10 the order is rows 0, 8, then 4, then
  // 2, 6, then 1, 3, 5, 7, 9.
  static const int kPassStart[4] = {0, 4, 2, 1};
  static const int kPassStep[4] = {8, 8, 4, 2};
  const int passes = frame.Interlace ? 4 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    const int start = frame.Interlace ? kPassStart[pass] : 0;
    const int step = frame.Interlace ? kPassStep[pass] : 1;
    for (int fy = start; fy < frame.Height; fy += step) {
      if (DGifGetLine(gif.get(), line.get(), frame.Width) == GIF_ERROR) return nullptr;
      const int y = frame.Top + fy;
      for (int fx = 0; fx < frame.Width; ++fx) {
        const int index = line[fx];
        if (index >= colours->ColorCount) return nullptr;
        const int x = frame.Left + fx;
        // Transparent pixels are left as created. Pixels past the screen are still read before
        // being dropped, so the line stream stays in step.
        if (index == transparent || x >= screenWidth || y >= screenHeight) continue;
        // Four bytes per pixel, in red, green, blue, alpha order, each drawn pixel opaque.
        std::uint8_t* p = picture->Row(y) + static_cast<std::size_t>(x) * 4;
        const GifColorType& c = colours->Colors[index];
        p[0] = c.Red;
        p[1] = c.Green;
        p[2] = c.Blue;
        p[3] = 255;
      }
    }
  }
  return picture;
}

}  // namespace files
