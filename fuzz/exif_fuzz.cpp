// The Exif rewriter on arbitrary bytes: a JPEG file's block, or else a bare
// TIFF-structured block. What a save writes
// must read back as written, and rewriting it again changes nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "files/ExifRewrite.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const files::ByteSpan bytes(data, size);
  files::ExifDirectories photograph = files::PhotographExif(bytes);
  if (files::IsEmpty(photograph)) photograph = files::ReadExifDirectories(bytes).value_or(files::ExifDirectories{});
  const std::vector<std::uint8_t> saved = files::SavedExifBlock(photograph, 640, 480);
  if (saved.empty() != files::IsEmpty(photograph)) std::abort();
  if (saved.empty()) return 0;
  const std::optional<files::ExifDirectories> again = files::ReadExifDirectories({saved.data(), saved.size()});
  if (!again || files::ExifBlockBytes(*again) != saved) std::abort();
  if (files::SavedExifBlock(*again, 640, 480) != saved) std::abort();
  // Laid out for a TIFF file anywhere, the directories stay whole.
  const files::ExifSubDirectories sub = files::ExifSubDirectoryBytes(*again, 1000);
  if (sub.exifOffset != 0 && sub.exifOffset != 1000) std::abort();
  if (sub.gpsOffset > 1000 + sub.bytes.size()) std::abort();
  return 0;
}
