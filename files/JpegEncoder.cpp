/*
 * Encodes 32-bit drawing-layer bitmaps as JPEG through libjpeg, either streamed row by row to a
 * file descriptor or whole into a growing memory buffer. A JpegWriteSession holds the compressor,
 * its longjmp-based error handler and the memory destination, and its destructor releases both
 * however encoding ends. Every use runs StartEncode, then EncodeRows as often as needed, then
 * FinishEncode; each step arms its own setjmp, so a library error makes the running step return
 * false. JpegFileWriter drives these steps for band-by-band saves, EncodeJpegBytes for output in
 * memory.
 */
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <jpeglib.h>
#include <jerror.h>

#include "files/ExifBlock.h"
#include "files/JpegEncoding.h"
#include "files/PictureBandWriter.h"
#include "files/PictureEncoders.h"
#include "files/StdioFile.h"

namespace files {
namespace {

// pub must stay the first member: the library holds only a jpeg_error_mgr pointer, and
// OnFatalError casts it back to the whole struct to reach jump.
struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

// Replaces the library's exit on fatal errors: control jumps back to the setjmp of whichever step
// is running, which then returns false.
[[noreturn]] void OnFatalError(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}
// Warnings and trace messages are dropped instead of printed.
void OnOutputMessage(j_common_ptr) {}

// A destination in memory that the session owns whatever happens (the
// library's own memory destination forgets its buffer when an error cuts
// the stream short).
struct MemoryDestination {
  jpeg_destination_mgr pub{};
  unsigned char* data = nullptr;
  std::size_t capacity = 0;
};

void StartMemory(j_compress_ptr) {}

// Called when the buffer is full: it doubles the capacity and hands the library the new upper
// half. For example, a capacity of 65536 grows to 131072, with output resuming at offset 65536 and
// 65536 bytes free. When realloc fails, the old buffer is still in dest->data, so the session's
// destructor still frees it.
boolean GrowMemory(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<MemoryDestination*>(cinfo->dest);
  const std::size_t grown = dest->capacity * 2;
  auto* data = static_cast<unsigned char*>(std::realloc(dest->data, grown));
  if (data == nullptr) ERREXIT(cinfo, JERR_OUT_OF_MEMORY);
  dest->data = data;
  dest->pub.next_output_byte = data + dest->capacity;
  dest->pub.free_in_buffer = grown - dest->capacity;
  dest->capacity = grown;
  return TRUE;
}

void EndMemory(j_compress_ptr) {}

struct JpegWriteSession {
  jpeg_compress_struct cinfo{};
  ErrorManager err{};
  MemoryDestination memory;
  // Runs on every exit, including steps cut short by longjmp, so neither the compressor nor the
  // buffer leaks.
  ~JpegWriteSession() {
    jpeg_destroy_compress(&cinfo);
    std::free(memory.data);
  }
  // Bytes written so far: the capacity minus what the library reports still free.
  std::size_t MemoryUsed() const { return memory.capacity - memory.pub.free_in_buffer; }
};

// Where the stream goes: a stdio file, or memory.
struct Destination {
  // A null file selects the session's memory destination.
  std::FILE* file = nullptr;
};

// All library calls happen in these three steps; nothing with a destructor
// lives in their frames, since errors leave them through longjmp.
bool StartEncode(JpegWriteSession& s, draw::Size size, const JpegSettings& settings,
                 std::span<const JpegMarkerSegment> segments, Destination destination) {
  // The handler is installed before jpeg_create_compress so that an error during creation also
  // comes back to the setjmp below.
  s.cinfo.err = jpeg_std_error(&s.err.pub);
  s.err.pub.error_exit = OnFatalError;
  s.err.pub.output_message = OnOutputMessage;
  if (setjmp(s.err.jump)) return false;
  jpeg_create_compress(&s.cinfo);
  if (destination.file != nullptr) {
    jpeg_stdio_dest(&s.cinfo, destination.file);
  } else {
    s.memory.pub.init_destination = StartMemory;
    s.memory.pub.empty_output_buffer = GrowMemory;
    s.memory.pub.term_destination = EndMemory;
    // The memory path writes into a buffer the caller has already allocated, with capacity set to
    // its size.
    s.memory.pub.next_output_byte = s.memory.data;
    s.memory.pub.free_in_buffer = s.memory.capacity;
    s.cinfo.dest = &s.memory.pub;
  }
  s.cinfo.image_width = static_cast<JDIMENSION>(size.width);
  s.cinfo.image_height = static_cast<JDIMENSION>(size.height);
  s.cinfo.input_components = 4;
  s.cinfo.in_color_space = JCS_EXT_BGRX;  // the drawing layer's own pixel words
  // jpeg_set_defaults picks the JPEG colour space from in_color_space, so it must follow it;
  // quality, header and sampling are set after it so that the defaults do not reset them.
  jpeg_set_defaults(&s.cinfo);
  jpeg_set_quality(&s.cinfo, settings.quality, TRUE);
  s.cinfo.write_JFIF_header = settings.jfifHeader ? TRUE : FALSE;
  // Factors of 1 on every component give 4:4:4; otherwise the defaults' subsampling stays.
  if (!settings.chromaSubsampling) {
    for (int c = 0; c < s.cinfo.num_components; ++c) {
      s.cinfo.comp_info[c].h_samp_factor = 1;
      s.cinfo.comp_info[c].v_samp_factor = 1;
    }
  }
  jpeg_start_compress(&s.cinfo, TRUE);
  // Markers go after jpeg_start_compress and before the first scanline, so they follow the start
  // marker and any JFIF header, in the order given.
  for (const JpegMarkerSegment& segment : segments) {
    jpeg_write_marker(&s.cinfo, static_cast<int>(segment.marker), segment.body.data(),
                      static_cast<unsigned>(segment.body.size()));
  }
  return true;
}

bool EncodeRows(JpegWriteSession& s, const std::uint32_t* rows, std::size_t strideWords, int count) {
  // Each step needs its own jump point: the frame that armed the previous one has returned.
  if (setjmp(s.err.jump)) return false;
  // More rows than remain to be written are refused here instead of being passed to the library.
  if (static_cast<JDIMENSION>(count) > s.cinfo.image_height - s.cinfo.next_scanline) return false;
  for (int r = 0; r < count; ++r) {
    // libjpeg only reads the row, though its type says otherwise.
    JSAMPROW row = reinterpret_cast<JSAMPROW>(const_cast<std::uint32_t*>(rows + r * strideWords));
    jpeg_write_scanlines(&s.cinfo, &row, 1);
  }
  return true;
}

bool FinishEncode(JpegWriteSession& s) {
  if (setjmp(s.err.jump)) return false;
  // A picture with rows still missing is refused before the stream is closed.
  if (s.cinfo.next_scanline != s.cinfo.image_height) return false;
  jpeg_finish_compress(&s.cinfo);
  return true;
}

bool FitsJpeg(draw::Size size) { return size.width <= JPEG_MAX_DIMENSION && size.height <= JPEG_MAX_DIMENSION; }

draw::Size SizeOf(const draw::Bitmap& image) { return {image.Width(), image.Height()}; }

// The saves' JPEG file, written to a descriptor as the rows come.
class JpegFileWriter final : public PictureBandWriter {
 public:
  // The Exif segment, when there is one, also turns off the JFIF header in these default settings.
  EncodeStatus Begin(draw::Size size, const PictureMetadata& metadata, int fd) override {
    if (!FitsJpeg(size)) return EncodeStatus::kTooLarge;
    out_ = std::make_unique<StdioFile>(fd);
    if (out_->get() == nullptr) return EncodeStatus::kWriteFailed;
    JpegSettings settings;
    std::vector<JpegMarkerSegment> segments;
    AddExifSegment(metadata.exif, size, settings, segments);
    return StartEncode(session_, size, settings, segments, Destination{out_->get()}) ? EncodeStatus::kOk
                                                                                       : EncodeStatus::kWriteFailed;
  }
  EncodeStatus WriteRows(const std::uint32_t* rows, std::size_t strideWords, int count) override {
    return EncodeRows(session_, rows, strideWords, count) ? EncodeStatus::kOk : EncodeStatus::kWriteFailed;
  }
  EncodeStatus Finish() override {
    if (!FinishEncode(session_)) return EncodeStatus::kWriteFailed;
    return out_->Close() ? EncodeStatus::kOk : EncodeStatus::kWriteFailed;
  }

 private:
  // Declared before session_, so it is destroyed after it: members are destroyed in reverse order.
  std::unique_ptr<StdioFile> out_;  // outlives the session that writes to it
  JpegWriteSession session_;
};

}  // namespace

void AddExifSegment(const ExifDirectories& photograph, draw::Size size, JpegSettings& settings,
                    std::vector<JpegMarkerSegment>& segments) {
  // The Exif block is made for the picture's own size.
  const std::vector<std::uint8_t> block = SavedExifBlock(photograph, size.width, size.height);
  // The signature and the block together must fit in one segment body.
  if (block.empty() || block.size() + kExifSignature.size() > kMaxJpegSegmentBody) return;
  JpegMarkerSegment app1{0xE1, std::vector<std::uint8_t>(kExifSignature.begin(), kExifSignature.end())};
  app1.body.insert(app1.body.end(), block.begin(), block.end());
  // Put first among the segments so that Exif follows the start marker directly.
  segments.insert(segments.begin(), std::move(app1));
  settings.jfifHeader = false;
}

std::unique_ptr<PictureBandWriter> JpegBandWriter() { return std::make_unique<JpegFileWriter>(); }

EncodeStatus WriteJpeg(const draw::Bitmap& image, const PictureMetadata& metadata, int fd) {
  JpegFileWriter writer;
  return WriteWithBands(writer, image, metadata, fd);
}

EncodeStatus EncodeJpegBytes(const draw::Bitmap& image, const JpegSettings& settings,
                             std::span<const JpegMarkerSegment> segments, std::vector<std::uint8_t>& out) {
  out.clear();
  if (!FitsJpeg(SizeOf(image))) return EncodeStatus::kTooLarge;
  for (const JpegMarkerSegment& segment : segments) {
    if (segment.body.size() > kMaxJpegSegmentBody) return EncodeStatus::kTooLarge;
  }
  // The starting capacity is at least 64 KiB; for example, a 1000×1000 picture starts at 750000
  // bytes.
  JpegWriteSession session;
  // A start a quarter of the raw pixels' size: most pictures at quality 95
  // fit without growing.
  session.memory.capacity = std::max<std::size_t>(std::size_t{1} << 16, image.PixelCount() * 3 / 4);
  session.memory.data = static_cast<unsigned char*>(std::malloc(session.memory.capacity));
  if (session.memory.data == nullptr) return EncodeStatus::kNoMemory;
  // In memory the only way the library fails is by running out of it.
  if (!StartEncode(session, SizeOf(image), settings, segments, Destination{}) ||
      !EncodeRows(session, image.Pixels(), static_cast<std::size_t>(image.Width()), image.Height()) ||
      !FinishEncode(session))
    return EncodeStatus::kNoMemory;
  // Only the bytes actually written are copied; the session frees the buffer when it goes out of
  // scope.
  out.assign(session.memory.data, session.memory.data + session.MemoryUsed());
  return EncodeStatus::kOk;
}

// write may store fewer bytes than asked, so the loop continues from where it stopped. EINTR is
// retried, and a return of 0 counts as failure so the loop cannot spin forever.
bool WriteAllBytes(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace files
