// The readers that decode JPEG, PNG and TIFF content row by row, on
// arbitrary bytes, read in bands of a few rows: where they read every row,
// the whole-picture decoder must give the very same pixels; where the
// whole-picture decoder refuses the file, some row must fail.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "CheckAndDelete.h"
#include "files/JpegDecoder.h"
#include "files/PictureRows.h"
#include "files/PngDecoder.h"
#include "files/TiffDecoder.h"

// Reading is the same loop at any size; a hostile few bytes that describe a
// huge picture would only slow the search down.
constexpr std::size_t kMaxReadPixels = std::size_t{1} << 22;
// Not grey, so that a mixed-up channel shows.
constexpr draw::COLORREF kBackground = 0x3060C0;
constexpr int kBandRows = 5;

// Every row, or nothing when a read failed.
std::vector<std::uint32_t> ReadAll(files::PictureRows& rows) {
  const draw::Size size = rows.size();
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height));
  for (int top = 0; top < size.height; top += kBandRows) {
    const int count = size.height - top < kBandRows ? size.height - top : kBandRows;
    if (!rows.Read(pixels.data() + static_cast<std::size_t>(top) * size.width, static_cast<std::size_t>(size.width),
                   count)) {
      return {};
    }
  }
  return pixels;
}

void Compare(std::unique_ptr<files::PictureRows> rows, draw::HBITMAP whole) {
  if (rows == nullptr) {
    CheckAndDelete(whole);
    return;
  }
  const draw::Size size = rows->size();
  if (static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height) > kMaxReadPixels) {
    CheckAndDelete(whole);
    return;
  }
  const std::vector<std::uint32_t> read = ReadAll(*rows);
  if (!read.empty()) {
    if (whole == nullptr || whole->Width() != size.width || whole->Height() != size.height ||
        std::memcmp(whole->Pixels(), read.data(), read.size() * 4) != 0) {
      std::abort();
    }
  }
  CheckAndDelete(whole);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const files::ByteSpan bytes(data, size);
  if (std::unique_ptr<files::PictureRows> rows = files::OpenJpegRows(bytes)) {
    if (static_cast<std::size_t>(rows->size().width) * rows->size().height > kMaxReadPixels) return 0;
    const files::JpegBitmap whole = files::DecodeJpegBitmap(bytes);
    if (!whole.taken) std::abort();  // the rows are only opened where the bitmap decoder takes the file
    Compare(std::move(rows), whole.bitmap);
  }
  if (std::unique_ptr<files::PictureRows> rows = files::OpenPngRows(bytes, kBackground)) {
    if (static_cast<std::size_t>(rows->size().width) * rows->size().height > kMaxReadPixels) return 0;
    Compare(std::move(rows), files::DecodePngBitmap(bytes, kBackground));
  }
  if (std::unique_ptr<files::PictureRows> rows = files::OpenTiffRows(bytes, kBackground)) {
    if (static_cast<std::size_t>(rows->size().width) * rows->size().height > kMaxReadPixels) return 0;
    Compare(std::move(rows), files::DecodeTiffBitmap(bytes, kBackground));
  }
  draw::TrimPixelPool();
  return 0;
}
