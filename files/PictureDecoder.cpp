#include "files/PictureDecoder.h"

#include "files/BitmapFileReader.h"
#include "files/GifDecoder.h"
#include "files/IconDecoder.h"
#include "files/JpegDecoder.h"

namespace files {
namespace {

// Bitmap content reached under another name: opaque, as the bitmap reader
// would give it.
DecodedPicturePtr DecodeBitmapContent(ByteSpan data) {
  draw::HBITMAP bitmap = ReadBitmapFile(data);
  if (bitmap == nullptr) return nullptr;
  DecodedPicturePtr picture = DecodedPicture::Create(bitmap->Width(), bitmap->Height(), false);
  if (picture) {
    const std::uint32_t* src = bitmap->Pixels();
    std::uint8_t* dst = picture->Pixels();
    for (std::size_t i = 0, n = picture->PixelCount(); i < n; ++i, dst += 4) {
      dst[0] = static_cast<std::uint8_t>(src[i] >> 16);
      dst[1] = static_cast<std::uint8_t>(src[i] >> 8);
      dst[2] = static_cast<std::uint8_t>(src[i]);
      dst[3] = 255;
    }
  }
  draw::DeleteBitmap(bitmap);
  return picture;
}

}  // namespace

DecodedPicturePtr DecodePicture(ByteSpan data) {
  if (LooksLikeJpeg(data)) return DecodeJpeg(data);
  if (LooksLikeGif(data)) return DecodeGif(data);
  if (LooksLikeIcon(data)) return DecodeIcon(data);
  if (LooksLikeBitmapFile(data)) return DecodeBitmapContent(data);
  return nullptr;
}

}  // namespace files
