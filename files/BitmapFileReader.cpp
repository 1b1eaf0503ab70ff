/*
 * Reads a Windows bitmap file, from memory or from a path, into a 32-bit bitmap, and can repack
 * that as a decoded picture. Only the pixel offset is taken from the 14-byte file header. The
 * information header, the palette and the pixels are left to ParseDibHeader and DecodeDibPixels,
 * which work on the bytes after that header. Alpha is off, so each word comes out as 0x00RRGGBB.
 */
#include "files/BitmapFileReader.h"

#include "files/Dib.h"
#include "files/FileBytes.h"

namespace files {
namespace {

constexpr std::size_t kFileHeaderBytes = 14;

}  // namespace

bool LooksLikeBitmapFile(ByteSpan file) {
  return file.size() >= kFileHeaderBytes + 12 && file.data()[0] == 'B' && file.data()[1] == 'M';
}

draw::HBITMAP ReadBitmapFile(ByteSpan file) {
  if (!LooksLikeBitmapFile(file)) return nullptr;
  std::uint32_t pixelOffset = 0;
  // This read cannot fail: LooksLikeBitmapFile has already required at least 26 bytes.
  file.U32LE(10, pixelOffset);
  if (pixelOffset > file.size()) return nullptr;
  const ByteSpan dib = file.Sub(kFileHeaderBytes);
  // An offset that points into the headers is a writer's mistake; the
  // pixels are then taken to follow the palette.
  const std::size_t offsetInDib = pixelOffset > kFileHeaderBytes ? pixelOffset - kFileHeaderBytes : 0;
  DibLayout layout;
  if (!ParseDibHeader(dib, offsetInDib, false, layout)) return nullptr;
  // An offset before the palette's start falls back to the end of the declared palette. An offset
  // of 0 or 14 gives offsetInDib 0, so the pixels are read from headerBytes.
  const std::size_t bitsAt = offsetInDib >= layout.paletteStart ? offsetInDib : layout.headerBytes;
  if (bitsAt > dib.size()) return nullptr;

  draw::HBITMAP bitmap = draw::CreateBitmap(layout.width, layout.height,
                                            IsRunLength(layout) ? draw::Fill::Zeroed : draw::Fill::Undefined);
  if (bitmap == nullptr) return nullptr;
  std::uint32_t* pixels = bitmap->MutablePixels();
  // The reader gives colour only: the fourth byte is not alpha here.
  if (pixels == nullptr || !DecodeDibPixels(layout, dib.Sub(bitsAt), pixels, false)) {
    draw::DeleteBitmap(bitmap);
    return nullptr;
  }
  return bitmap;
}

draw::HBITMAP ReadBitmapFile(const std::string& path) {
  FileBytes bytes;
  if (!bytes.Map(path)) return nullptr;
  // OwnedBitmap frees the decoded bitmap if the mapping turns out to be cut short.
  draw::OwnedBitmap picture(ReadBitmapFile(bytes.Span()));
  if (bytes.CutShort()) return nullptr;  // partly zeros
  return picture.release();
}

DecodedPicturePtr DecodeBitmapFile(ByteSpan file) {
  draw::HBITMAP bitmap = ReadBitmapFile(file);
  if (bitmap == nullptr) return nullptr;
  DecodedPicturePtr picture = DecodedPicture::Create(bitmap->Width(), bitmap->Height(), false);
  if (picture) {
    const std::uint32_t* src = bitmap->Pixels();
    std::uint8_t* dst = picture->Pixels();
    // Each word 0x00RRGGBB becomes the bytes red, green, blue and 255, so the picture is fully
    // opaque.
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

}  // namespace files
