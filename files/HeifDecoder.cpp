/*
 * Each of the three entry points checks that the bytes look like HEIF, then opens a HeifImages
 * over them and works on its primary picture. They decode it, draw it over a background into a
 * bitmap the caller then owns, or read its declared size.
 */
#include "files/HeifDecoder.h"

#include "files/HeifImages.h"

namespace files {

DecodedPicturePtr DecodeHeif(ByteSpan data) {
  if (!LooksLikeHeif(data)) return nullptr;
  const HeifImages images(data);
  return images.DecodeRgba(images.PrimaryId());
}

draw::HBITMAP DecodeHeifBitmap(ByteSpan data, draw::COLORREF background) {
  if (!LooksLikeHeif(data)) return nullptr;
  const HeifImages images(data);
  return images.DecodeOver(images.PrimaryId(), background).release();
}

std::optional<PictureSize> DeclaredHeifSize(ByteSpan data) {
  if (!LooksLikeHeif(data)) return std::nullopt;
  const HeifImages images(data);
  return images.Size(images.PrimaryId());
}

}  // namespace files
