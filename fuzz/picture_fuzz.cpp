// The picture decoder (JPEG, GIF, icon and bitmap content) and its drawing
// over a background, on arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "CheckAndDelete.h"
#include "files/PictureDecoder.h"
#include "files/PictureFile.h"

// Drawing is the same loop at any size; a hostile few bytes that describe a
// huge transparent screen would only slow the search down.
constexpr std::size_t kMaxDrawnPixels = std::size_t{1} << 22;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  files::DecodedPicturePtr picture = files::DecodePicture(files::ByteSpan(data, size));
  draw::HBITMAP bitmap = nullptr;
  if (picture && picture->PixelCount() <= kMaxDrawnPixels) bitmap = files::RasterizePicture(picture.get(), 0xFFFFFF);
  picture.reset();
  CheckAndDelete(bitmap);
  return 0;
}
