#include "files/TiffDecoder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <tiffio.h>

#include "files/AlphaOver.h"
#include "files/PictureFile.h"
#include "files/PictureLimits.h"
#include "files/PictureRows.h"
#include "files/SrgbConversion.h"

namespace files {
namespace {

// libtiff reads through these from the mapped file; handing it the whole
// mapping lets it take uncompressed strips without copying them.
struct MemoryFile {
  ByteSpan data;
  toff_t at = 0;
};

MemoryFile& FileOf(thandle_t handle) { return *static_cast<MemoryFile*>(handle); }

tmsize_t ReadBytes(thandle_t handle, void* out, tmsize_t count) {
  MemoryFile& file = FileOf(handle);
  if (count < 0 || file.at >= file.data.size()) return 0;
  const std::size_t left = file.data.size() - static_cast<std::size_t>(file.at);
  const std::size_t n = static_cast<std::size_t>(count) < left ? static_cast<std::size_t>(count) : left;
  std::memcpy(out, file.data.data() + file.at, n);
  file.at += n;
  return static_cast<tmsize_t>(n);
}

tmsize_t WriteNothing(thandle_t, void*, tmsize_t) { return 0; }

toff_t SeekTo(thandle_t handle, toff_t offset, int whence) {
  MemoryFile& file = FileOf(handle);
  const toff_t base = whence == SEEK_CUR ? file.at : whence == SEEK_END ? file.data.size() : 0;
  if (offset > ~toff_t{0} - base) return static_cast<toff_t>(-1);
  file.at = base + offset;
  return file.at;
}

int CloseNothing(thandle_t) { return 0; }
toff_t SizeOf(thandle_t handle) { return FileOf(handle).data.size(); }

int MapWhole(thandle_t handle, void** base, toff_t* size) {
  const ByteSpan& data = FileOf(handle).data;
  *base = const_cast<std::uint8_t*>(data.data());
  *size = data.size();
  return 1;
}
void UnmapNothing(thandle_t, void*, toff_t) {}

// libtiff would print its errors and warnings on standard error; a file it
// cannot read is simply refused.
int Silence(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct OptionsFree {
  void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};
struct TiffClose {
  void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TiffPtr = std::unique_ptr<TIFF, TiffClose>;

// No single buffer of a picture within the size limits (a strip of 16-bit
// RGBA samples as large as the whole picture) needs more.
constexpr tmsize_t kMaxSingleAllocation = tmsize_t{1} << 30;

TiffPtr OpenInMemory(MemoryFile& file) {
  const std::unique_ptr<TIFFOpenOptions, OptionsFree> options(TIFFOpenOptionsAlloc());
  if (options == nullptr) return nullptr;
  TIFFOpenOptionsSetErrorHandlerExtR(options.get(), Silence, nullptr);
  TIFFOpenOptionsSetWarningHandlerExtR(options.get(), Silence, nullptr);
  TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), kMaxSingleAllocation);
  return TiffPtr(TIFFClientOpenExt("picture", "r", &file, ReadBytes, WriteNothing, SeekTo, CloseNothing, SizeOf,
                                   MapWhole, UnmapNothing, options.get()));
}

// The picture's size when libtiff's whole-picture reader takes it and the
// program's limits allow it.
bool ReadableSize(TIFF* tiff, std::uint32_t& width, std::uint32_t& height) {
  if (TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) != 1 || TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) != 1) {
    return false;
  }
  if (!PictureSizeAllowed(width, height)) return false;
  char why[1024];
  return TIFFRGBAImageOK(tiff, why) == 1;
}

// The whole picture into width*height words, top row first; each word holds
// red in its low byte, then green, blue and alpha, the colours multiplied
// by the alpha (libtiff's raster). Any error ends the read.
bool ReadRaster(TIFF* tiff, std::uint32_t width, std::uint32_t height, std::uint32_t* raster) {
  return TIFFReadRGBAImageOriented(tiff, width, height, raster, ORIENTATION_TOPLEFT, 1) == 1;
}

// A colour multiplied by its alpha back to the straight colour, rounded.
inline std::uint32_t Straight(std::uint32_t premultiplied, std::uint32_t alpha) {
  if (alpha == 0) return 0;
  const std::uint32_t value = (premultiplied * 255 + alpha / 2) / alpha;
  return value < 255 ? value : 255;
}

// libtiff's whole-picture reader, begun and always ended.
class RgbaReader {
 public:
  explicit RgbaReader(TIFF* tiff) {
    char why[1024];
    begun_ = TIFFRGBAImageBegin(&image_, tiff, 1, why) == 1;
    image_.req_orientation = ORIENTATION_TOPLEFT;
  }
  ~RgbaReader() {
    if (begun_) TIFFRGBAImageEnd(&image_);
  }
  RgbaReader(const RgbaReader&) = delete;
  RgbaReader& operator=(const RgbaReader&) = delete;

  bool Begun() const { return begun_; }
  // Whether the file's rows run top to bottom, left to right, so that the
  // rows from first on can be read alone into their own place.
  bool ReadsInBands() const { return image_.orientation == ORIENTATION_TOPLEFT; }
  // Rows first .. first+rows-1 into raster (rows words of width each).
  bool Read(std::uint32_t* raster, std::uint32_t width, std::uint32_t first, std::uint32_t rows) {
    image_.row_offset = static_cast<int>(first);
    image_.col_offset = 0;
    return TIFFRGBAImageGet(&image_, raster, width, rows) == 1;
  }

 private:
  TIFFRGBAImage image_{};
  bool begun_ = false;
};

// A raster word (red low, multiplied by alpha) as a bitmap word over the
// background's channels.
inline std::uint32_t WordOver(std::uint32_t word, std::uint32_t ur, std::uint32_t ug, std::uint32_t ub) {
  const std::uint32_t a = word >> 24;
  std::uint32_t r = word & 0xFF, g = (word >> 8) & 0xFF, b = (word >> 16) & 0xFF;
  if (a != 255) {
    r = Over(Straight(r, a), a, ur);
    g = Over(Straight(g, a), a, ug);
    b = Over(Straight(b, a), a, ub);
  }
  return (r << 16) | (g << 8) | b;
}

// Raster words made bitmap words over the background, in place. Runs of
// opaque pixels, nearly every picture's all, only swap red and blue: a loop
// of fixed length without branches, which the compiler turns into vector
// instructions.
void DrawOver(std::uint32_t* pixels, std::size_t count, draw::COLORREF background) {
  const draw::COLORREF under = UnderColour(background);
  const std::uint32_t ur = draw::RedOf(under), ug = draw::GreenOf(under), ub = draw::BlueOf(under);
  constexpr std::size_t kRun = 64;
  std::size_t i = 0;
  for (; i + kRun <= count; i += kRun) {
    std::uint32_t* run = pixels + i;
    std::uint32_t alphas = 0xFFFFFFFFu;
    for (std::size_t k = 0; k < kRun; ++k) alphas &= run[k];
    if ((alphas >> 24) == 255) {
      for (std::size_t k = 0; k < kRun; ++k) {
        const std::uint32_t w = run[k];
        run[k] = ((w & 0xFF) << 16) | (w & 0xFF00) | ((w >> 16) & 0xFF);
      }
    } else {
      for (std::size_t k = 0; k < kRun; ++k) run[k] = WordOver(run[k], ur, ug, ub);
    }
  }
  for (; i < count; ++i) pixels[i] = WordOver(pixels[i], ur, ug, ub);
}

// Rows a band holds: whole strips or tiles (so that none is decoded twice)
// of about a megabyte, which the conversion then finds in the cache.
std::uint32_t BandRows(TIFF* tiff, std::uint32_t width, std::uint32_t height) {
  std::uint32_t unit = 0;
  if (TIFFIsTiled(tiff)) {
    TIFFGetFieldDefaulted(tiff, TIFFTAG_TILELENGTH, &unit);
  } else {
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &unit);
  }
  if (unit == 0 || unit >= height) return height;
  const std::uint32_t wanted = std::max<std::uint32_t>(1, (std::uint32_t{1} << 20) / (width * 4));
  const std::uint32_t units = std::max<std::uint32_t>(1, wanted / unit);
  return units > height / unit ? height : units * unit;
}

// The whole picture into the bitmap's words, drawn over the background:
// band by band where the file's rows allow, so that each band is converted
// while it is still in the cache, else the whole raster then one pass.
bool ReadOverBackground(TIFF* tiff, std::uint32_t width, std::uint32_t height, std::uint32_t* pixels,
                        draw::COLORREF background) {
  RgbaReader reader(tiff);
  if (!reader.Begun()) return false;
  const std::uint32_t band = reader.ReadsInBands() ? BandRows(tiff, width, height) : height;
  for (std::uint32_t first = 0; first < height; first += band) {
    const std::uint32_t rows = std::min(band, height - first);
    std::uint32_t* raster = pixels + static_cast<std::size_t>(first) * width;
    if (!reader.Read(raster, width, first, rows)) return false;
    DrawOver(raster, static_cast<std::size_t>(rows) * width, background);
  }
  return true;
}

// The first picture's embedded ICC profile.
ColourProfile ProfileOf(TIFF* tiff) {
  std::uint32_t bytes = 0;
  void* icc = nullptr;
  if (TIFFGetField(tiff, TIFFTAG_ICCPROFILE, &bytes, &icc) != 1 || icc == nullptr) return {};
  return ColourProfile::FromIcc(ByteSpan(static_cast<const std::uint8_t*>(icc), bytes));
}

// A file's rows as the drawing layer's pixels over the background, read a
// band of whole strips or tiles at a time as they are asked for: the very
// rows DecodeTiffBitmap gives for a file without a profile whose rows run
// top down.
class TiffRows final : public PictureRows {
 public:
  TiffRows(ByteSpan data, draw::COLORREF background) : file_{data}, background_(background) {}

  bool Start() {
    tiff_ = OpenInMemory(file_);
    std::uint32_t width = 0, height = 0;
    if (tiff_ == nullptr || !ReadableSize(tiff_.get(), width, height) || !ProfileOf(tiff_.get()).Empty()) return false;
    reader_ = std::make_unique<RgbaReader>(tiff_.get());
    if (!reader_->Begun() || !reader_->ReadsInBands()) return false;
    size_ = {static_cast<int>(width), static_cast<int>(height)};
    bandRows_ = BandRows(tiff_.get(), width, height);
    band_.resize(static_cast<std::size_t>(width) * bandRows_);
    return true;
  }

  bool Read(std::uint32_t* dest, std::size_t strideWords, int rows) override {
    if (rows < 0 || rows > size_.height - next_) return false;
    const std::size_t width = static_cast<std::size_t>(size_.width);
    for (int r = 0; r < rows; ++r, ++next_) {
      if (next_ == bandTop_ + bandFilled_ && !Fill()) return false;
      std::memcpy(dest + r * strideWords, band_.data() + static_cast<std::size_t>(next_ - bandTop_) * width, width * 4);
    }
    return true;
  }

 private:
  // The band from the next row on, read and drawn over the background.
  bool Fill() {
    bandTop_ = next_;
    bandFilled_ = static_cast<int>(std::min<std::uint32_t>(bandRows_, static_cast<std::uint32_t>(size_.height - next_)));
    const std::uint32_t width = static_cast<std::uint32_t>(size_.width);
    if (!reader_->Read(band_.data(), width, static_cast<std::uint32_t>(bandTop_), static_cast<std::uint32_t>(bandFilled_)))
      return false;
    DrawOver(band_.data(), static_cast<std::size_t>(bandFilled_) * width, background_);
    return true;
  }

  MemoryFile file_;
  TiffPtr tiff_;
  std::unique_ptr<RgbaReader> reader_;  // ends before the file closes
  draw::COLORREF background_;
  std::uint32_t bandRows_ = 0;
  std::vector<std::uint32_t> band_;
  int bandTop_ = 0;
  int bandFilled_ = 0;
  int next_ = 0;
};

}  // namespace

std::unique_ptr<PictureRows> OpenTiffRows(ByteSpan data, draw::COLORREF background) {
  if (!LooksLikeTiff(data)) return nullptr;
  auto rows = std::make_unique<TiffRows>(data, background);
  if (!rows->Start()) return nullptr;
  return rows;
}

bool LooksLikeTiff(ByteSpan data) {
  if (data.size() < 4) return false;
  const std::uint8_t* p = data.data();
  const bool little = p[0] == 'I' && p[1] == 'I' && (p[2] == 42 || p[2] == 43) && p[3] == 0;
  const bool big = p[0] == 'M' && p[1] == 'M' && p[2] == 0 && (p[3] == 42 || p[3] == 43);
  return little || big;
}

std::optional<PictureSize> DeclaredTiffSize(ByteSpan data) {
  if (!LooksLikeTiff(data)) return std::nullopt;
  // Opening reads the first directory only, not a strip.
  MemoryFile file{data};
  const TiffPtr tiff = OpenInMemory(file);
  std::uint32_t width = 0, height = 0;
  if (tiff == nullptr || TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width) != 1 ||
      TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height) != 1 || width == 0 || height == 0) {
    return std::nullopt;
  }
  return PictureSize{width, height};
}

bool HoldsFloatingPointSamples(ByteSpan data) {
  if (!LooksLikeTiff(data)) return false;
  MemoryFile file{data};
  const TiffPtr tiff = OpenInMemory(file);
  std::uint16_t format = SAMPLEFORMAT_UINT;
  return tiff != nullptr && TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_SAMPLEFORMAT, &format) == 1 &&
         format == SAMPLEFORMAT_IEEEFP;
}

DecodedPicturePtr DecodeTiff(ByteSpan data) {
  if (!LooksLikeTiff(data)) return nullptr;
  MemoryFile file{data};
  const TiffPtr tiff = OpenInMemory(file);
  std::uint32_t width = 0, height = 0;
  if (tiff == nullptr || !ReadableSize(tiff.get(), width, height)) return nullptr;
  DecodedPicturePtr picture = DecodedPicture::Create(static_cast<int>(width), static_cast<int>(height), false);
  if (picture == nullptr) return nullptr;
  // The raster's words are the bytes red, green, blue, alpha: the decoded
  // picture's layout, but for the multiplied colours.
  if (!ReadRaster(tiff.get(), width, height, reinterpret_cast<std::uint32_t*>(picture->Pixels()))) return nullptr;
  std::uint8_t* p = picture->Pixels();
  for (std::size_t i = 0, n = picture->PixelCount(); i < n; ++i, p += 4) {
    if (p[3] == 255) continue;
    for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(Straight(p[c], p[3]));
  }
  ConvertToSrgb(ProfileOf(tiff.get()), picture->Pixels(), picture->PixelCount(), PixelOrder::kRgba);
  return picture;
}

draw::HBITMAP DecodeTiffBitmap(ByteSpan data, draw::COLORREF background) {
  if (!LooksLikeTiff(data)) return nullptr;
  MemoryFile file{data};
  const TiffPtr tiff = OpenInMemory(file);
  std::uint32_t width = 0, height = 0;
  if (tiff == nullptr || !ReadableSize(tiff.get(), width, height)) return nullptr;
  // Colours to convert are converted before they are drawn over the
  // background: the general way, through the straight colours.
  if (!ProfileOf(tiff.get()).Empty()) {
    const DecodedPicturePtr picture = DecodeTiff(data);
    return RasterizePicture(picture.get(), background);
  }
  draw::OwnedBitmap bitmap(draw::CreateBitmap(static_cast<int>(width), static_cast<int>(height), draw::Fill::Undefined));
  std::uint32_t* pixels = bitmap != nullptr ? bitmap->MutablePixels() : nullptr;
  if (pixels == nullptr || !ReadOverBackground(tiff.get(), width, height, pixels, background)) return nullptr;
  return bitmap.release();
}

}  // namespace files
