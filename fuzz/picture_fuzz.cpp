// The picture decoder (JPEG, GIF, icon and bitmap content) and its drawing
// over a background, on arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "ReadEveryPixel.h"
#include "files/PictureDecoder.h"
#include "files/PictureFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const files::DecodedPicturePtr picture = files::DecodePicture(files::ByteSpan(data, size));
  ReadEveryPixelAndDelete(files::RasterizePicture(picture.get(), 0xFFFFFF));
  return 0;
}
