#include "files/PngDecoder.h"

#include <csetjmp>
#include <cmath>
#include <cstring>
#include <memory>

#include <png.h>

#include "files/AlphaOver.h"
#include "files/PictureLimits.h"
#include "files/PictureRows.h"
#include "files/SrgbConversion.h"

namespace files {
namespace {

struct MemoryInput {
  ByteSpan data;
  std::size_t at = 0;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
  auto* in = static_cast<MemoryInput*>(png_get_io_ptr(png));
  if (length > in->data.size() - in->at) png_error(png, "truncated");
  std::memcpy(out, in->data.data() + in->at, length);
  in->at += length;
}

// Problems end the call quietly; the result says that it failed.
[[noreturn]] void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void IgnoreWarning(png_structp, png_const_charp) {}

// Where the rows go: a decoded picture of straight RGBA, or a bitmap whose
// words are drawn over the background.
enum class PngTarget { kPicture, kBitmap };

// Everything that must be released whichever way a decode ends; it lives
// outside the frame that libpng may leave through longjmp.
struct PngSession {
  png_structp png = nullptr;
  png_infop info = nullptr;
  DecodedPicture* picture = nullptr;
  draw::HBITMAP bitmap = nullptr;
  MemoryInput input;
  ColourProfile profile;

  ~PngSession() {
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    delete picture;
    if (bitmap != nullptr) draw::DeleteBitmap(bitmap);
  }
};

// The first row of the target's pixels, 4 bytes a pixel; nullptr when
// memory runs out.
png_bytep MakeTarget(PngSession& s, PngTarget target, int width, int height) {
  if (target == PngTarget::kPicture) {
    s.picture = DecodedPicture::Create(width, height, true).release();
    return s.picture != nullptr ? s.picture->Pixels() : nullptr;
  }
  s.bitmap = draw::CreateBitmap(width, height, draw::Fill::Undefined);
  std::uint32_t* pixels = s.bitmap != nullptr ? s.bitmap->MutablePixels() : nullptr;
  return reinterpret_cast<png_bytep>(pixels);
}

// The colours the file declares: an ICC profile before an sRGB chunk before
// primaries with a gamma. A gamma alone says too little to act on.
ColourProfile ProfileOf(png_structp png, png_infop info) {
  png_charp name = nullptr;
  int compression = 0;
  png_bytep icc = nullptr;
  png_uint_32 iccBytes = 0;
  if (png_get_iCCP(png, info, &name, &compression, &icc, &iccBytes) != 0) {
    return ColourProfile::FromIcc(ByteSpan(icc, iccBytes));
  }
  if (png_get_valid(png, info, PNG_INFO_sRGB) != 0) return {};
  Chromaticities c{};
  double gamma = 0;
  if (png_get_cHRM(png, info, &c.whiteX, &c.whiteY, &c.redX, &c.redY, &c.greenX, &c.greenY, &c.blueX, &c.blueY) ==
          0 ||
      png_get_gAMA(png, info, &gamma) == 0 || gamma <= 0) {
    return {};
  }
  // The fallback that sRGB encoders write beside their sRGB chunk.
  if (std::fabs(gamma - 1 / 2.2) < 0.0005) {
    const ColourProfile asSrgb = ColourProfile::FromPrimaries(c, {});
    if (asSrgb.Empty()) return asSrgb;
  }
  return ColourProfile::FromPrimaries(c, {TransferCurve::Kind::kGamma, 1 / gamma});
}

// What the header says of the rows to come.
struct PngRowsInfo {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  bool transparent = false;
  int passes = 1;
};

// Reads the header and sets the library's transforms: every row then comes
// as 4 bytes a pixel. libpng leaves through longjmp on any error, so
// nothing with a destructor lives in this frame.
bool StartDecode(PngSession& s, PngTarget target, PngRowsInfo& rows) {
  s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, IgnoreWarning);
  if (s.png == nullptr) return false;
  s.info = png_create_info_struct(s.png);
  if (s.info == nullptr) return false;
  if (setjmp(png_jmpbuf(s.png))) return false;

  png_set_user_limits(s.png, static_cast<png_uint_32>(kMaxPictureSide), static_cast<png_uint_32>(kMaxPictureSide));
  png_set_read_fn(s.png, &s.input, ReadFromMemory);
  png_read_info(s.png, s.info);
  rows.width = png_get_image_width(s.png, s.info);
  rows.height = png_get_image_height(s.png, s.info);
  if (!PictureSizeAllowed(rows.width, rows.height)) return false;
  rows.transparent = (png_get_color_type(s.png, s.info) & PNG_COLOR_MASK_ALPHA) != 0 ||
                     png_get_valid(s.png, s.info, PNG_INFO_tRNS) != 0;

  s.profile = ProfileOf(s.png, s.info);

  png_set_expand(s.png);  // palette and low-depth grey to 8-bit, tRNS to alpha
  png_set_scale_16(s.png);
  png_set_gray_to_rgb(s.png);
  if (target == PngTarget::kPicture) {
    png_set_add_alpha(s.png, 0xFF, PNG_FILLER_AFTER);
  } else {
    // Blue, green, red and a fourth byte: the bitmap's word. An opaque
    // picture's rows need nothing more; a transparent one's fourth byte is
    // its alpha until the row is drawn over the background.
    png_set_bgr(s.png);
    if (!rows.transparent) png_set_filler(s.png, 0, PNG_FILLER_AFTER);
  }
  rows.passes = png_set_interlace_handling(s.png);
  png_read_update_info(s.png, s.info);
  return png_get_rowbytes(s.png, s.info) == static_cast<png_size_t>(rows.width) * 4;
}

bool RunDecode(PngSession& s, PngTarget target, draw::COLORREF background) {
  PngRowsInfo rows;
  if (!StartDecode(s, target, rows)) return false;
  if (setjmp(png_jmpbuf(s.png))) return false;
  const png_uint_32 width = rows.width;
  const png_uint_32 height = rows.height;
  const bool transparent = rows.transparent;
  png_bytep pixels = MakeTarget(s, target, static_cast<int>(width), static_cast<int>(height));
  if (pixels == nullptr) return false;
  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  // An interlaced picture's rows are whole only after the last pass, and
  // colours to convert are converted before they are drawn.
  const bool drawEachRow = target == PngTarget::kBitmap && transparent && rows.passes == 1 && s.profile.Empty();
  for (int pass = 0; pass < rows.passes; ++pass) {
    for (png_uint_32 y = 0; y < height; ++y) {
      png_bytep row = pixels + y * stride;
      png_read_row(s.png, row, nullptr);
      if (drawEachRow) ComposeBgraOver(reinterpret_cast<std::uint32_t*>(row), width, background);
    }
  }
  ConvertToSrgb(s.profile, pixels, static_cast<std::size_t>(width) * height,
                target == PngTarget::kBitmap ? PixelOrder::kBgra : PixelOrder::kRgba);
  if (target == PngTarget::kBitmap && transparent && !drawEachRow) {
    ComposeBgraOver(reinterpret_cast<std::uint32_t*>(pixels), static_cast<std::size_t>(width) * height, background);
  }
  return true;
}

// A file's rows as the drawing layer's pixels over the background, decoded
// as they are asked for: the very rows DecodePngBitmap gives for a file
// that is not interlaced.
class PngRows final : public PictureRows {
 public:
  PngRows(ByteSpan data, draw::COLORREF background) : background_(background) { session_.input.data = data; }

  bool Start() {
    if (!StartDecode(session_, PngTarget::kBitmap, info_) || info_.passes != 1) return false;
    size_ = {static_cast<int>(info_.width), static_cast<int>(info_.height)};
    return true;
  }

  bool Read(std::uint32_t* dest, std::size_t strideWords, int rows) override {
    if (rows < 0 || rows > size_.height - next_ || !ReadRows(session_, dest, strideWords, rows)) return false;
    next_ += rows;
    for (int r = 0; r < rows; ++r) {
      std::uint32_t* row = dest + r * strideWords;
      const std::size_t width = static_cast<std::size_t>(size_.width);
      ConvertToSrgb(session_.profile, reinterpret_cast<std::uint8_t*>(row), width, PixelOrder::kBgra);
      if (info_.transparent) ComposeBgraOver(row, width, background_);
    }
    return true;
  }

 private:
  static bool ReadRows(PngSession& s, std::uint32_t* dest, std::size_t strideWords, int rows) {
    if (setjmp(png_jmpbuf(s.png))) return false;
    for (int r = 0; r < rows; ++r) png_read_row(s.png, reinterpret_cast<png_bytep>(dest + r * strideWords), nullptr);
    return true;
  }

  PngSession session_;
  PngRowsInfo info_;
  draw::COLORREF background_;
  int next_ = 0;
};

}  // namespace

bool LooksLikePng(ByteSpan data) {
  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return data.size() >= 8 && std::memcmp(data.data(), kSignature, 8) == 0;
}

DecodedPicturePtr DecodePng(ByteSpan data) {
  if (!LooksLikePng(data)) return nullptr;
  PngSession session;
  session.input.data = data;
  if (!RunDecode(session, PngTarget::kPicture, draw::kNoColor)) return nullptr;
  DecodedPicturePtr picture(session.picture);
  session.picture = nullptr;
  return picture;
}

std::unique_ptr<PictureRows> OpenPngRows(ByteSpan data, draw::COLORREF background) {
  if (!LooksLikePng(data)) return nullptr;
  auto rows = std::make_unique<PngRows>(data, background);
  if (!rows->Start()) return nullptr;
  return rows;
}

draw::HBITMAP DecodePngBitmap(ByteSpan data, draw::COLORREF background) {
  if (!LooksLikePng(data)) return nullptr;
  PngSession session;
  session.input.data = data;
  if (!RunDecode(session, PngTarget::kBitmap, background)) return nullptr;
  draw::HBITMAP bitmap = session.bitmap;
  session.bitmap = nullptr;
  return bitmap;
}

}  // namespace files
