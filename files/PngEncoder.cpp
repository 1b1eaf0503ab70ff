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

#include "files/ExifRewrite.h"
#include "files/PictureBandWriter.h"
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
// Segments of rows that arrive in small bands wait until there are this
// many, then are compressed side by side: the maker of the bands waits
// meanwhile, so both cores go to the deflate.
constexpr int kWaitingSegments = 2;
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

// A row as PNG's red, green, blue bytes (the drawing layer holds blue in
// the low byte).
void RgbRow(const std::uint32_t* src, int width, std::uint8_t* out) {
  for (int x = 0; x < width; ++x, out += 3) {
    out[0] = static_cast<std::uint8_t>(src[x] >> 16);
    out[1] = static_cast<std::uint8_t>(src[x] >> 8);
    out[2] = static_cast<std::uint8_t>(src[x]);
  }
}

// Rows of pixels: `count` rows, each `stride` words after the one above,
// and the row above the first (null for the picture's first row).
struct RowRun {
  const std::uint32_t* rows = nullptr;
  std::size_t stride = 0;
  int count = 0;
  const std::uint32_t* above = nullptr;
};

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

// Filters and compresses one segment's rows. The last segment of the
// picture finishes the deflate stream; the others end with a sync flush.
void CompressSegment(const RowRun& run, int width, bool last, Segment& segment) {
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
  std::vector<std::uint8_t> above(rowBytes), current(rowBytes), filtered(rowBytes + 1);
  z_stream z{};
  if (deflateInit2(&z, kLevel, Z_DEFLATED, -15, 9, Z_RLE) != Z_OK) {
    segment.ok = false;
    return;
  }
  // Enough for photographs at once; noise makes it grow.
  Reserve(segment, (rowBytes + 1) * static_cast<std::size_t>(run.count) * 3 / 4);
  if (run.above != nullptr) RgbRow(run.above, width, above.data());  // zeros above the first row
  filtered[0] = kFilterPaeth;
  for (int r = 0; r < run.count && segment.ok; ++r) {
    RgbRow(run.rows + r * run.stride, width, current.data());
    PaethRow(current.data(), above.data(), rowBytes, filtered.data() + 1);
    segment.adler = adler32(segment.adler, filtered.data(), static_cast<uInt>(filtered.size()));
    segment.length += static_cast<uLong>(filtered.size());
    const int flush = r + 1 < run.count ? Z_NO_FLUSH : (last ? Z_FINISH : Z_SYNC_FLUSH);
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

// The PNG file as the rows come. Rows wait until they make kWaitingSegments
// whole segments; the whole segments of a band are compressed side by side
// straight from the band and go out at once, so a whole picture given as
// one band is compressed on every core, and bands given one after the other
// hold at most kWaitingSegments segments' rows here.
class PngFileWriter final : public PictureBandWriter {
 public:
  EncodeStatus Begin(draw::Size size, const PictureMetadata& metadata, int fd) override {
    if (size.width <= 0 || size.height <= 0) return EncodeStatus::kWriteFailed;  // PNG has no empty pictures
    size_ = size;
    out_ = std::make_unique<StdioFile>(fd);
    if (out_->get() == nullptr) return EncodeStatus::kWriteFailed;
    return Guarded([&] { return Start(SavedExifBlock(metadata.exif, size.width, size.height)); });
  }

  EncodeStatus WriteRows(const std::uint32_t* rows, std::size_t strideWords, int count) override {
    return Guarded([&] { return Take(rows, strideWords, count); });
  }

  EncodeStatus Finish() override {
    return Guarded([&] {
      if (done_ + static_cast<int>(pendingRows_) != size_.height) return EncodeStatus::kWriteFailed;
      if (pendingRows_ > 0) {
        if (const EncodeStatus status = CompressPending(); status != EncodeStatus::kOk) return status;
      }
      std::array<std::uint8_t, 4> check{};
      PutBigEndian(check.data(), static_cast<std::uint32_t>(adler_));
      if (!idat_->Put(check.data(), check.size()) || !idat_->Flush() || !WriteChunk(out_->get(), "IEND", nullptr, 0))
        return EncodeStatus::kWriteFailed;
      return out_->Close() ? EncodeStatus::kOk : EncodeStatus::kWriteFailed;
    });
  }

 private:
  template <class Step>
  static EncodeStatus Guarded(Step&& step) {
    try {
      return step();
    } catch (const std::bad_alloc&) {
      return EncodeStatus::kNoMemory;
    }
  }

  EncodeStatus Start(std::span<const std::uint8_t> exif) {
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::array<std::uint8_t, 13> header{};
    PutBigEndian(header.data(), static_cast<std::uint32_t>(size_.width));
    PutBigEndian(header.data() + 4, static_cast<std::uint32_t>(size_.height));
    header[8] = 8;  // bits a sample
    header[9] = 2;  // RGB; compression, filter method and interlace 0
    std::FILE* out = out_->get();
    if (std::fwrite(kSignature, 1, sizeof kSignature, out) != sizeof kSignature ||
        !WriteChunk(out, "IHDR", header.data(), header.size()) ||
        (!exif.empty() && !WriteChunk(out, "eXIf", exif.data(), exif.size())))
      return EncodeStatus::kWriteFailed;
    // zlib header: deflate with a 32 KB window, no preset dictionary.
    static constexpr std::uint8_t kZlibHeader[2] = {0x78, 0x01};
    idat_ = std::make_unique<IdatWriter>(out);
    if (!idat_->Put(kZlibHeader, sizeof kZlibHeader)) return EncodeStatus::kWriteFailed;
    const std::size_t width = static_cast<std::size_t>(size_.width);
    pending_.resize(width * kSegmentRows * kWaitingSegments);
    above_.resize(width);
    return EncodeStatus::kOk;
  }

  EncodeStatus Take(const std::uint32_t* rows, std::size_t stride, int count) {
    if (count < 0 || count > size_.height - done_ - static_cast<int>(pendingRows_)) return EncodeStatus::kWriteFailed;
    const std::size_t width = static_cast<std::size_t>(size_.width);
    // First the segment already begun.
    while (pendingRows_ > 0 && count > 0) {
      std::memcpy(pending_.data() + pendingRows_ * width, rows, width * 4);
      ++pendingRows_;
      rows += stride;
      --count;
      if (pendingRows_ == kSegmentRows * kWaitingSegments) {
        if (const EncodeStatus status = CompressPending(); status != EncodeStatus::kOk) return status;
      }
    }
    // Then the band's whole segments, where they lie, and the picture's
    // last, shorter one when the band ends the picture.
    const bool endsPicture = pendingRows_ == 0 && count == size_.height - done_;
    const int segments = endsPicture ? (count + kSegmentRows - 1) / kSegmentRows : count / kSegmentRows;
    if (segments > 0) {
      std::vector<RowRun> runs(static_cast<std::size_t>(segments));
      int taken = 0;
      for (RowRun& run : runs) {
        const std::uint32_t* first = rows + static_cast<std::size_t>(taken) * stride;
        run = {first, stride, std::min(kSegmentRows, count - taken),
               taken > 0 ? first - stride : (done_ > 0 ? above_.data() : nullptr)};
        taken += run.count;
      }
      if (const EncodeStatus status = CompressAndPut(runs); status != EncodeStatus::kOk) return status;
      rows += static_cast<std::size_t>(taken) * stride;
      count -= taken;
      std::memcpy(above_.data(), rows - stride, width * 4);
    }
    // The rest waits for the next band.
    for (; count > 0; --count, rows += stride) {
      std::memcpy(pending_.data() + pendingRows_ * width, rows, width * 4);
      ++pendingRows_;
    }
    return EncodeStatus::kOk;
  }

  EncodeStatus CompressPending() {
    const std::size_t width = static_cast<std::size_t>(size_.width);
    std::vector<RowRun> runs;
    for (int top = 0; top < static_cast<int>(pendingRows_); top += kSegmentRows) {
      const std::uint32_t* first = pending_.data() + static_cast<std::size_t>(top) * width;
      runs.push_back({first, width, std::min(kSegmentRows, static_cast<int>(pendingRows_) - top),
                      top > 0 ? first - width : (done_ > 0 ? above_.data() : nullptr)});
    }
    const EncodeStatus status = CompressAndPut(runs);
    std::memcpy(above_.data(), pending_.data() + (pendingRows_ - 1) * width, width * 4);
    pendingRows_ = 0;
    return status;
  }

  // Compresses the runs, which follow one another from the first row not
  // yet written, and writes them in order.
  EncodeStatus CompressAndPut(std::span<const RowRun> runs) {
    std::vector<Segment> parts(runs.size());
    int end = done_;
    for (const RowRun& run : runs) end += run.count;
    const bool finishes = end == size_.height;
    imaging::ForEachBand(parts.size(), 1, [&](std::size_t first, std::size_t last) {
      for (std::size_t s = first; s < last; ++s) {
        CompressSegment(runs[s], size_.width, finishes && s + 1 == parts.size(), parts[s]);
      }
    });
    for (std::size_t s = 0; s < parts.size(); ++s) {
      Segment& part = parts[s];
      if (!part.ok) return EncodeStatus::kNoMemory;
      if (!idat_->Put(part.bytes.get(), part.size)) return EncodeStatus::kWriteFailed;
      adler_ = adler32_combine(adler_, part.adler, static_cast<z_off_t>(part.length));
      part.bytes.reset();
      done_ += runs[s].count;
    }
    return EncodeStatus::kOk;
  }

  draw::Size size_;
  std::unique_ptr<StdioFile> out_;
  std::unique_ptr<IdatWriter> idat_;
  uLong adler_ = 1;
  int done_ = 0;                        // rows compressed and written
  std::vector<std::uint32_t> pending_;  // rows of the segment begun
  std::size_t pendingRows_ = 0;
  std::vector<std::uint32_t> above_;    // the last row written
};

}  // namespace

std::unique_ptr<PictureBandWriter> PngBandWriter() { return std::make_unique<PngFileWriter>(); }

EncodeStatus WritePng(const draw::Bitmap& image, const PictureMetadata& metadata, int fd) {
  PngFileWriter writer;
  return WriteWithBands(writer, image, metadata, fd);
}

}  // namespace files
