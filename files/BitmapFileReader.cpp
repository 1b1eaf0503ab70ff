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
  file.U32LE(10, pixelOffset);
  if (pixelOffset > file.size()) return nullptr;
  const ByteSpan dib = file.Sub(kFileHeaderBytes);
  // An offset that points into the headers is a writer's mistake; the
  // pixels are then taken to follow the palette.
  const std::size_t offsetInDib = pixelOffset > kFileHeaderBytes ? pixelOffset - kFileHeaderBytes : 0;
  DibLayout layout;
  if (!ParseDibHeader(dib, offsetInDib, false, layout)) return nullptr;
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
  if (!bytes.Read(path)) return nullptr;
  return ReadBitmapFile(bytes.Span());
}

}  // namespace files
