#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <vector>

#include "files/PictureEncoders.h"
#include "files/StdioFile.h"
#include "imaging/ParallelBands.h"

namespace files {
namespace {

// A PNG file written directly: the signature, IHDR, the photograph's Exif
// (eXIf, before the pixels so that readers need not look past them), the picture as one zlib
// stream cut over IDAT chunks, and IEND. The stream is made of independent
// segments of a fixed number of rows, each compressed on its own core and
// ended on a byte boundary without the final bit (all but the last), so the
// segments simply follow one another; the file's bytes do not depend on the
// number of cores. Every row uses the Paeth filter and zlib's run-length
// strategy: on photographs as small as adaptive filtering at the default
// level, in a small part of its time.
constexpr int kSegmentRows = 256;
constexpr int kLevel = 1;
constexpr std::uint8_t kFilterPaeth = 4;
constexpr std::size_t kChunkBytes = std::size_t{1} << 20;

// Raw deflate data. The buffer is not cleared first: fresh pages of a
// large allocation are only touched as deflate writes them.
struct Segment {
  std::unique_ptr<std::uint8_t[]> bytes;
  std::size_t size = 0;
  std::size_t capacity = 0;
  uLong adler = 1;                  // of the filtered rows
  uLong length = 0;                 // of the filtered rows
  bool ok = true;
};

void PutBigEndian(std::uint8_t* p, std::uint32_t value) {
  p[0] = static_cast<std::uint8_t>(value >> 24);
  p[1] = static_cast<std::uint8_t>(value >> 16);
  p[2] = static_cast<std::uint8_t>(value >> 8);
  p[3] = static_cast<std::uint8_t>(value);
}

// Row y as PNG's red, green, blue bytes (the drawing layer holds blue in the
// low byte).
void RgbRow(const draw::Bitmap& image, int y, std::uint8_t* out) {
  const std::uint32_t* src = image.Row(y);
  for (int x = 0; x < image.Width(); ++x, out += 3) {
    out[0] = static_cast<std::uint8_t>(src[x] >> 16);
    out[1] = static_cast<std::uint8_t>(src[x] >> 8);
    out[2] = static_cast<std::uint8_t>(src[x]);
  }
}

// Each byte less the Paeth predictor of its left, upper and upper-left
// neighbours (zero outside the picture). The first pixel has no left
// neighbours, so its predictor is the byte above; the rest is written
// without branches on the position so that the compiler vectorises it.
void PaethRow(const std::uint8_t* row, const std::uint8_t* above, std::size_t size, std::uint8_t* out) {
  const std::size_t first = std::min<std::size_t>(3, size);
  for (std::size_t i = 0; i < first; ++i) out[i] = static_cast<std::uint8_t>(row[i] - above[i]);
  for (std::size_t i = 3; i < size; ++i) {
    const int a = row[i - 3];
    const int b = above[i];
    const int c = above[i - 3];
    const int pa = std::abs(b - c);
    const int pb = std::abs(a - c);
    const int pc = std::abs(a + b - 2 * c);
    const int predictor = pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
    out[i] = static_cast<std::uint8_t>(row[i] - predictor);
  }
}

// Room for `more` bytes after the segment's data, moving it to a larger
// block when there is not.
void Reserve(Segment& segment, std::size_t more) {
  if (segment.capacity - segment.size >= more) return;
  const std::size_t capacity = std::max(segment.capacity * 3 / 2, segment.size + more);
  auto larger = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
  if (segment.size > 0) std::memcpy(larger.get(), segment.bytes.get(), segment.size);
  segment.bytes = std::move(larger);
  segment.capacity = capacity;
}

bool Deflate(z_stream& z, const std::uint8_t* data, std::size_t size, int flush, Segment& out) {
  z.next_in = const_cast<Bytef*>(data);
  z.avail_in = static_cast<uInt>(size);
  do {
    Reserve(out, std::max<std::size_t>(size / 2, 64 << 10));
    z.next_out = out.bytes.get() + out.size;
    z.avail_out = static_cast<uInt>(out.capacity - out.size);
    const int status = deflate(&z, flush);
    out.size = out.capacity - z.avail_out;
    if (status == Z_STREAM_ERROR) return false;
    if (flush == Z_FINISH && status == Z_STREAM_END) return true;
  } while (z.avail_in != 0 || z.avail_out == 0);
  return flush != Z_FINISH;
}

// Filters and compresses rows [begin, end). The last segment of the
// picture finishes the deflate stream; the others end with a sync flush.
void CompressSegment(const draw::Bitmap& image, int begin, int end, bool last, Segment& segment) {
  const std::size_t rowBytes = static_cast<std::size_t>(image.Width()) * 3;
  std::vector<std::uint8_t> above(rowBytes), current(rowBytes), filtered(rowBytes + 1);
  z_stream z{};
  if (deflateInit2(&z, kLevel, Z_DEFLATED, -15, 9, Z_RLE) != Z_OK) {
    segment.ok = false;
    return;
  }
  // Enough for photographs at once; noise makes it grow.
  Reserve(segment, (rowBytes + 1) * static_cast<std::size_t>(end - begin) * 3 / 4);
  if (begin > 0) RgbRow(image, begin - 1, above.data());  // zeros above the first row
  filtered[0] = kFilterPaeth;
  for (int y = begin; y < end && segment.ok; ++y) {
    RgbRow(image, y, current.data());
    PaethRow(current.data(), above.data(), rowBytes, filtered.data() + 1);
    segment.adler = adler32(segment.adler, filtered.data(), static_cast<uInt>(filtered.size()));
    segment.length += static_cast<uLong>(filtered.size());
    const int flush = y + 1 < end ? Z_NO_FLUSH : (last ? Z_FINISH : Z_SYNC_FLUSH);
    segment.ok = Deflate(z, filtered.data(), filtered.size(), flush, segment);
    above.swap(current);
  }
  deflateEnd(&z);
}

bool WriteChunk(std::FILE* out, const char type[4], const std::uint8_t* data, std::size_t size) {
  std::array<std::uint8_t, 8> head{};
  PutBigEndian(head.data(), static_cast<std::uint32_t>(size));
  std::memcpy(head.data() + 4, type, 4);
  uLong crc = crc32(0, head.data() + 4, 4);
  if (size > 0) crc = crc32(crc, data, static_cast<uInt>(size));
  std::array<std::uint8_t, 4> tail{};
  PutBigEndian(tail.data(), static_cast<std::uint32_t>(crc));
  return std::fwrite(head.data(), 1, head.size(), out) == head.size() &&
         (size == 0 || std::fwrite(data, 1, size, out) == size) &&
         std::fwrite(tail.data(), 1, tail.size(), out) == tail.size();
}

// Sends the zlib stream out in IDAT chunks of at most kChunkBytes.
class IdatWriter {
 public:
  explicit IdatWriter(std::FILE* out) : out_(out) { pending_.reserve(kChunkBytes); }
  bool Put(const std::uint8_t* data, std::size_t size) {
    // Whole chunks go out from where the data lies.
    while (pending_.empty() && size >= kChunkBytes) {
      if (!WriteChunk(out_, "IDAT", data, kChunkBytes)) return false;
      data += kChunkBytes;
      size -= kChunkBytes;
    }
    while (size > 0) {
      const std::size_t take = std::min(size, kChunkBytes - pending_.size());
      pending_.insert(pending_.end(), data, data + take);
      data += take;
      size -= take;
      if (pending_.size() == kChunkBytes && !Flush()) return false;
    }
    return true;
  }
  bool Flush() {
    if (pending_.empty()) return true;
    const bool ok = WriteChunk(out_, "IDAT", pending_.data(), pending_.size());
    pending_.clear();
    return ok;
  }

 private:
  std::FILE* out_;
  std::vector<std::uint8_t> pending_;
};

EncodeStatus Encode(const draw::Bitmap& image, std::span<const std::uint8_t> exif, std::FILE* out) {
  const int height = image.Height();
  if (image.Width() <= 0 || height <= 0) return EncodeStatus::kWriteFailed;  // PNG has no empty pictures
  const int segments = (height + kSegmentRows - 1) / kSegmentRows;
  std::vector<Segment> parts(static_cast<std::size_t>(segments));
  imaging::ForEachBand(parts.size(), 1, [&](std::size_t first, std::size_t end) {
    for (std::size_t s = first; s < end; ++s) {
      const int top = static_cast<int>(s) * kSegmentRows;
      CompressSegment(image, top, std::min(height, top + kSegmentRows), s + 1 == parts.size(), parts[s]);
    }
  });

  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::array<std::uint8_t, 13> header{};
  PutBigEndian(header.data(), static_cast<std::uint32_t>(image.Width()));
  PutBigEndian(header.data() + 4, static_cast<std::uint32_t>(height));
  header[8] = 8;  // bits a sample
  header[9] = 2;  // RGB; compression, filter method and interlace 0
  if (std::fwrite(kSignature, 1, sizeof kSignature, out) != sizeof kSignature ||
      !WriteChunk(out, "IHDR", header.data(), header.size()) ||
      (!exif.empty() && !WriteChunk(out, "eXIf", exif.data(), exif.size())))
    return EncodeStatus::kWriteFailed;

  // zlib header: deflate with a 32 KB window, no preset dictionary.
  static constexpr std::uint8_t kZlibHeader[2] = {0x78, 0x01};
  IdatWriter idat(out);
  if (!idat.Put(kZlibHeader, sizeof kZlibHeader)) return EncodeStatus::kWriteFailed;
  uLong adler = 1;
  for (Segment& part : parts) {
    if (!part.ok) return EncodeStatus::kNoMemory;
    if (!idat.Put(part.bytes.get(), part.size)) return EncodeStatus::kWriteFailed;
    adler = adler32_combine(adler, part.adler, static_cast<z_off_t>(part.length));
    part.bytes.reset();
  }
  std::array<std::uint8_t, 4> check{};
  PutBigEndian(check.data(), static_cast<std::uint32_t>(adler));
  if (!idat.Put(check.data(), check.size()) || !idat.Flush() || !WriteChunk(out, "IEND", nullptr, 0))
    return EncodeStatus::kWriteFailed;
  return EncodeStatus::kOk;
}

}  // namespace

EncodeStatus WritePng(const draw::Bitmap& image, const PictureMetadata& metadata, int fd) {
  StdioFile out(fd);
  if (out.get() == nullptr) return EncodeStatus::kWriteFailed;
  EncodeStatus status = EncodeStatus::kNoMemory;
  try {
    status = Encode(image, SavedExifBlock(metadata.exif, image.Width(), image.Height()), out.get());
  } catch (const std::bad_alloc&) {
    status = EncodeStatus::kNoMemory;
  }
  if (status != EncodeStatus::kOk) return status;
  return out.Close() ? EncodeStatus::kOk : EncodeStatus::kWriteFailed;
}

}  // namespace files
