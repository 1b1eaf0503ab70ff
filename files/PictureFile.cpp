/*
 * Turns picture files and bytes into 32-bit drawing-layer bitmaps. DecodePictureFile picks a
 * reader by name, maps the file and has the reader build the bitmap. For most non-bitmap kinds
 * that reader is DecodeOverBackground, which sniffs the content and sends opaque JPEG straight
 * into a bitmap. Otherwise it uses the reader's own drawing function or decodes a DecodedPicture
 * for RasterizePicture to composite over the background.
 */
#include "files/PictureFile.h"

#include "files/AlphaOver.h"
#include "files/FileBytes.h"
#include "files/JpegDecoder.h"
#include "files/PictureReaders.h"

namespace files {

draw::HBITMAP RasterizePicture(const DecodedPicture* picture, draw::COLORREF background) {
  if (picture == nullptr) return nullptr;
  draw::HBITMAP image = draw::CreateBitmap(picture->Width(), picture->Height(), draw::Fill::Undefined);
  if (image == nullptr) return nullptr;
  std::uint32_t* out = image->MutablePixels();
  if (out == nullptr) {
    draw::DeleteBitmap(image);
    return nullptr;
  }
  // A blank image is black; without a background the picture is drawn over
  // that.
  const draw::COLORREF under = UnderColour(background);
  const std::uint32_t ur = draw::RedOf(under), ug = draw::GreenOf(under), ub = draw::BlueOf(under);
  const std::uint8_t* p = picture->Pixels();
  // Source pixels are 4 bytes in R, G, B, alpha order; only pixels that are not fully opaque are
  // blended with the under colour, channel by channel.
  for (std::size_t i = 0, n = picture->PixelCount(); i < n; ++i, p += 4) {
    const std::uint32_t a = p[3];
    std::uint32_t r = p[0], g = p[1], b = p[2];
    if (a != 255) {
      r = Over(r, a, ur);
      g = Over(g, a, ug);
      b = Over(b, a, ub);
    }
    // Packed as 0x00RRGGBB.
    out[i] = (r << 16) | (g << 8) | b;
  }
  return image;
}

draw::HBITMAP DecodeOverBackground(ByteSpan file, draw::COLORREF background, ReaderScope scope) {
  const PictureReader* content = ReaderForContent(file, scope);
  if (content == nullptr) return nullptr;
  // A cap of zero means no limit; a file over its kind's cap is refused before any decoding.
  if (content->maxFileBytes != 0 && file.size() > content->maxFileBytes) return nullptr;
  // Opaque JPEG content needs no background: it goes straight into the
  // bitmap.
  if (IsJpegContent(*content)) {
    const JpegBitmap jpeg = DecodeJpegBitmap(file);
    // When the JPEG path declines the file, the general readers below still get it.
    if (jpeg.taken) return jpeg.bitmap;
  }
  if (content->decodeOver != nullptr) return content->decodeOver(file, background);
  const DecodedPicturePtr picture = content->decode(file);
  return RasterizePicture(picture.get(), background);
}

draw::HBITMAP DecodePictureFile(const std::string& path, draw::COLORREF background, ReaderScope scope) {
  const PictureReader* reader = ReaderForName(path, scope);
  if (reader == nullptr) return nullptr;
  FileBytes file;
  if (!file.Map(path)) return nullptr;
  // Owned at once, so the bitmap is freed on the early return below.
  draw::OwnedBitmap picture(reader->read(file.Span(), background, scope));
  // Pixels made from a file cut short meanwhile are partly zeros.
  if (file.CutShort()) return nullptr;
  // Ownership passes to the caller.
  return picture.release();
}

}  // namespace files
