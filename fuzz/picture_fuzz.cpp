// The picture decoder (JPEG, GIF, icon and bitmap content) and its drawing
// over a background, on arbitrary bytes; JPEG content also straight into
// the bitmap, which must give the very same pixels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "CheckAndDelete.h"
#include "files/JpegDecoder.h"
#include "files/PictureDecoder.h"
#include "files/PictureFile.h"

// Drawing is the same loop at any size; a hostile few bytes that describe a
// huge transparent screen would only slow the search down.
constexpr std::size_t kMaxDrawnPixels = std::size_t{1} << 22;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  files::DecodedPicturePtr picture = files::DecodePicture(files::ByteSpan(data, size));
  draw::HBITMAP bitmap = nullptr;
  const bool tooLarge = picture && picture->PixelCount() > kMaxDrawnPixels;
  if (picture && !tooLarge) bitmap = files::RasterizePicture(picture.get(), 0xFFFFFF);
  picture.reset();
  files::JpegBitmap straight;
  if (!tooLarge) straight = files::DecodeJpegBitmap(files::ByteSpan(data, size));
  if (straight.taken) {
    // Both ways accept the same files and give the same bytes.
    if ((straight.bitmap == nullptr) != (bitmap == nullptr)) std::abort();
    if (bitmap != nullptr && (straight.bitmap->Width() != bitmap->Width() || straight.bitmap->Height() != bitmap->Height() ||
                              std::memcmp(straight.bitmap->Pixels(), bitmap->Pixels(), bitmap->PixelCount() * 4) != 0)) {
      std::abort();
    }
  }
  CheckAndDelete(straight.bitmap);
  CheckAndDelete(bitmap);
  return 0;
}
