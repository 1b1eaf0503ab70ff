#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdarg>
#include <memory>
#include <new>
#include <string>

#include <tiffio.h>

#include "files/PictureBandWriter.h"
#include "files/PictureEncoders.h"

namespace files {
namespace {

// Problems come back as the write's result, not as text on the console.
int Silence(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct OptionsFree {
  void operator()(TIFFOpenOptions* o) const { TIFFOpenOptionsFree(o); }
};

// Fields of the photograph's primary directory that a TIFF file's own
// directory holds as text.
constexpr std::uint16_t kTextTags[] = {0x010E, 0x010F, 0x0110, 0x0131, 0x0132, 0x013B, 0x8298};

constexpr std::uint64_t kPointerPlaceholder = 8;

bool SetTextFields(TIFF* tiff, const ExifDirectories& exif) {
  for (const ExifField& field : exif.primary) {
    if (field.type != 2 || std::find(std::begin(kTextTags), std::end(kTextTags), field.tag) == std::end(kTextTags)) continue;
    const std::string text(field.value.begin(), std::find(field.value.begin(), field.value.end(), 0));
    if (!TIFFSetField(tiff, field.tag, text.c_str())) return false;
  }
  return true;
}

bool PatchAt(int fd, std::uint64_t at, std::uint32_t value) {
  const std::array<std::uint8_t, 4> bytes = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                             static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
  return pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(at)) == static_cast<ssize_t>(bytes.size());
}

// libtiff writes the Exif and GPS pointers with placeholder values; the
// directories go after everything it wrote, and the pointers are set to
// them. libtiff writes in the machine's order, little-endian here.
bool AppendSubDirectories(int fd, const ExifDirectories& exif) {
  struct stat st {};
  std::array<std::uint8_t, 8> header{};
  if (fstat(fd, &st) != 0 || pread(fd, header.data(), header.size(), 0) != 8 || header[0] != 'I') return false;
  const std::uint64_t end = static_cast<std::uint64_t>(st.st_size) + (st.st_size & 1);
  if (end > 0xFFFF0000u) return false;
  const ExifSubDirectories sub = ExifSubDirectoryBytes(exif, static_cast<std::uint32_t>(end));
  if (pwrite(fd, sub.bytes.data(), sub.bytes.size(), static_cast<off_t>(end)) != static_cast<ssize_t>(sub.bytes.size()))
    return false;
  const std::uint32_t first = header[4] | header[5] << 8 | header[6] << 16 | static_cast<std::uint32_t>(header[7]) << 24;
  std::array<std::uint8_t, 2> count{};
  if (pread(fd, count.data(), 2, first) != 2) return false;
  const unsigned entries = count[0] | static_cast<unsigned>(count[1]) << 8;
  for (unsigned i = 0; i < entries; ++i) {
    const std::uint64_t entry = first + 2 + std::uint64_t{i} * 12;
    std::array<std::uint8_t, 2> tag{};
    if (pread(fd, tag.data(), 2, static_cast<off_t>(entry)) != 2) return false;
    const unsigned t = tag[0] | tag[1] << 8u;
    if (t == kExifPointerTag && !PatchAt(fd, entry + 8, sub.exifOffset)) return false;
    if (t == kGpsPointerTag && !PatchAt(fd, entry + 8, sub.gpsOffset)) return false;
  }
  return true;
}

// An RGB TIFF file, 8 bits a sample, in uncompressed strips. LZW made
// photographs larger than their pixels (a 24-megapixel 3D picture took
// 88 MB for 72 MB of samples) and took several times as long as a JPEG
// save; zlib's fastest settings still take about five times as long as the
// JPEG save with both cores on it.
class TiffFileWriter final : public PictureBandWriter {
 public:
  ~TiffFileWriter() override {
    if (tiff_ != nullptr) TIFFClose(tiff_);  // closes the copy
  }

  EncodeStatus Begin(draw::Size size, const PictureMetadata& metadata, int fd) override {
    size_ = size;
    fd_ = fd;
    row_.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(std::max(size.width, 0)) * 3]);
    std::unique_ptr<TIFFOpenOptions, OptionsFree> options(TIFFOpenOptionsAlloc());
    if (!row_ || !options) return EncodeStatus::kNoMemory;
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), Silence, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), Silence, nullptr);

    const int copy = dup(fd);
    if (copy < 0) return EncodeStatus::kWriteFailed;
    tiff_ = TIFFFdOpenExt(copy, "picture", "w", options.get());
    if (tiff_ == nullptr) {
      close(copy);
      return EncodeStatus::kWriteFailed;
    }
    bool ok = TIFFSetField(tiff_, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(size.width)) &&
              TIFFSetField(tiff_, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(size.height)) &&
              TIFFSetField(tiff_, TIFFTAG_BITSPERSAMPLE, 8) && TIFFSetField(tiff_, TIFFTAG_SAMPLESPERPIXEL, 3) &&
              TIFFSetField(tiff_, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB) &&
              TIFFSetField(tiff_, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
              TIFFSetField(tiff_, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) &&
              TIFFSetField(tiff_, TIFFTAG_COMPRESSION, COMPRESSION_NONE) &&
              TIFFSetField(tiff_, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff_, 0));
    // The photograph's Exif: its text in this directory, the rest in the
    // Exif and GPS directories it points to.
    exif_ = !IsEmpty(metadata.exif);
    if (exif_) {
      fields_ = ForSavedPicture(metadata.exif, size.width, size.height);
      ok = ok && SetTextFields(tiff_, fields_) && TIFFSetField(tiff_, TIFFTAG_EXIFIFD, kPointerPlaceholder) &&
           (fields_.gps.empty() || TIFFSetField(tiff_, TIFFTAG_GPSIFD, kPointerPlaceholder));
    }
    return ok ? EncodeStatus::kOk : EncodeStatus::kWriteFailed;
  }

  EncodeStatus WriteRows(const std::uint32_t* rows, std::size_t strideWords, int count) override {
    if (count > size_.height - next_) return EncodeStatus::kWriteFailed;
    for (int r = 0; r < count; ++r, ++next_) {
      const std::uint32_t* src = rows + r * strideWords;
      std::uint8_t* p = row_.get();
      for (int x = 0; x < size_.width; ++x, p += 3) {
        p[0] = static_cast<std::uint8_t>(src[x] >> 16);
        p[1] = static_cast<std::uint8_t>(src[x] >> 8);
        p[2] = static_cast<std::uint8_t>(src[x]);
      }
      if (TIFFWriteScanline(tiff_, row_.get(), static_cast<std::uint32_t>(next_), 0) != 1)
        return EncodeStatus::kWriteFailed;
    }
    return EncodeStatus::kOk;
  }

  EncodeStatus Finish() override {
    bool ok = next_ == size_.height && TIFFFlush(tiff_) == 1;
    int failure = errno;  // of the write that failed, for the caller
    TIFFClose(tiff_);
    tiff_ = nullptr;
    if (ok && exif_) {
      ok = AppendSubDirectories(fd_, fields_);
      failure = errno;
    }
    errno = failure;
    return ok ? EncodeStatus::kOk : EncodeStatus::kWriteFailed;
  }

 private:
  draw::Size size_;
  int fd_ = -1;
  TIFF* tiff_ = nullptr;
  std::unique_ptr<std::uint8_t[]> row_;
  bool exif_ = false;
  ExifDirectories fields_;
  int next_ = 0;
};

}  // namespace

std::unique_ptr<PictureBandWriter> TiffBandWriter() { return std::make_unique<TiffFileWriter>(); }

EncodeStatus WriteTiff(const draw::Bitmap& image, const PictureMetadata& metadata, int fd) {
  TiffFileWriter writer;
  return WriteWithBands(writer, image, metadata, fd);
}

}  // namespace files
