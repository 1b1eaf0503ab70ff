/*
 * Writes a picture as an uncompressed 24-bit bitmap file through a stdio stream on the given
 * descriptor. The 54-byte headers go first, then the rows, bottom row first, through one padded
 * row buffer that is reused for every row.
 */
#include <cstdint>
#include <memory>
#include <new>

#include "files/PictureEncoders.h"
#include "files/StdioFile.h"

namespace files {
namespace {

// Low byte first, the order in which every field of the bitmap headers is stored.
void Put16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(std::uint8_t* p, std::uint32_t v) {
  Put16(p, v);
  Put16(p + 2, v >> 16);
}

}  // namespace

// A 24-bit bottom-up bitmap file with a 40-byte information header.
EncodeStatus WriteBmp(const draw::Bitmap& image, const PictureMetadata&, int fd) {
  const int width = image.Width();
  const int height = image.Height();
  // Each row is width*3 bytes rounded up to a multiple of 4, so a width of 5 gives 15 bytes,
  // stored as 16.
  const std::uint64_t stride = (static_cast<std::uint64_t>(width) * 3 + 3) / 4 * 4;
  const std::uint64_t fileSize = 54 + stride * static_cast<std::uint64_t>(height);
  // The file-size field holds only 32 bits, so a larger file is refused before anything is
  // written.
  if (fileSize > 0xFFFFFFFFu || width > 0x7FFFFFFF || height > 0x7FFFFFFF) return EncodeStatus::kTooLarge;

  std::uint8_t header[54] = {'B', 'M'};
  Put32(header + 2, static_cast<std::uint32_t>(fileSize));
  Put32(header + 10, 54);
  Put32(header + 14, 40);
  Put32(header + 18, static_cast<std::uint32_t>(width));
  // A positive height marks the rows as bottom-up, which matches the write loop. The compression
  // field is left 0, meaning uncompressed.
  Put32(header + 22, static_cast<std::uint32_t>(height));
  Put16(header + 26, 1);
  Put16(header + 28, 24);
  Put32(header + 34, static_cast<std::uint32_t>(stride * static_cast<std::uint64_t>(height)));

  // The buffer is value-initialized, so the padding bytes after each row's pixels are always zero.
  std::unique_ptr<std::uint8_t[]> row(new (std::nothrow) std::uint8_t[stride]());
  if (!row) return EncodeStatus::kNoMemory;
  StdioFile out(fd);
  if (out.get() == nullptr) return EncodeStatus::kWriteFailed;
  if (std::fwrite(header, 1, sizeof header, out.get()) != sizeof header) return EncodeStatus::kWriteFailed;
  for (int y = height - 1; y >= 0; --y) {
    const std::uint32_t* src = image.Row(y);
    std::uint8_t* p = row.get();
    for (int x = 0; x < width; ++x, p += 3) {
      // Words are 0x..RRGGBB, and the file stores them as blue, green, red; the top byte is
      // dropped.
      p[0] = static_cast<std::uint8_t>(src[x]);
      p[1] = static_cast<std::uint8_t>(src[x] >> 8);
      p[2] = static_cast<std::uint8_t>(src[x] >> 16);
    }
    if (std::fwrite(row.get(), 1, stride, out.get()) != stride) return EncodeStatus::kWriteFailed;
  }
  return out.Close() ? EncodeStatus::kOk : EncodeStatus::kWriteFailed;
}

}  // namespace files
