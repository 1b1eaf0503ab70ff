// The PNG, TIFF and WebP readers on arbitrary bytes, both ways: the decoded
// picture drawn over a background, and the same content straight into the
// bitmap, which must give the very same pixels; and the size their headers
// declare before decoding, which must be the decoded picture's.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "CheckAndDelete.h"
#include "files/DeclaredSize.h"
#include "files/PictureFile.h"
#include "files/PictureReaders.h"

// Drawing is the same loop at any size; a hostile few bytes that describe a
// huge transparent picture would only slow the search down.
constexpr std::size_t kMaxDrawnPixels = std::size_t{1} << 22;
// Not grey, so that a mixed-up channel shows.
constexpr draw::COLORREF kBackground = 0x3060C0;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const files::ByteSpan bytes(data, size);
  const files::PictureReader* reader = files::ReaderForContent(bytes, files::ReaderScope::kEveryReader);
  // The open commands' kinds have fuzz targets of their own.
  if (reader == nullptr || reader->forOpenCommands) return 0;
  const std::optional<files::PictureSize> declared = files::DeclaredPictureSize(bytes);
  files::DecodedPicturePtr picture = reader->decode(bytes);
  if (picture && (!declared || declared->width != picture->Width() || declared->height != picture->Height())) {
    std::abort();
  }
  if (picture && picture->PixelCount() > kMaxDrawnPixels) return 0;
  draw::HBITMAP drawn = files::RasterizePicture(picture.get(), kBackground);
  picture.reset();
  draw::HBITMAP straight = reader->decodeOver(bytes, kBackground);
  // Both ways accept the same files and give the same bytes.
  if ((straight == nullptr) != (drawn == nullptr)) std::abort();
  if (drawn != nullptr && (straight->Width() != drawn->Width() || straight->Height() != drawn->Height() ||
                           std::memcmp(straight->Pixels(), drawn->Pixels(), drawn->PixelCount() * 4) != 0)) {
    std::abort();
  }
  CheckAndDelete(straight);
  CheckAndDelete(drawn);
  return 0;
}
