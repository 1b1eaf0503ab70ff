#include "files/PngDecoder.h"

#include <csetjmp>
#include <cstring>

#include <png.h>

#include "files/PictureLimits.h"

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

struct PngSession {
  png_structp png = nullptr;
  png_infop info = nullptr;
  DecodedPicture* picture = nullptr;
  MemoryInput input;

  ~PngSession() {
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    delete picture;
  }
};

// All library calls happen here; libpng leaves through longjmp on any
// error, so nothing with a destructor lives in this frame.
bool RunDecode(PngSession& s) {
  s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, IgnoreWarning);
  if (s.png == nullptr) return false;
  s.info = png_create_info_struct(s.png);
  if (s.info == nullptr) return false;
  if (setjmp(png_jmpbuf(s.png))) return false;

  png_set_user_limits(s.png, static_cast<png_uint_32>(kMaxPictureSide), static_cast<png_uint_32>(kMaxPictureSide));
  png_set_read_fn(s.png, &s.input, ReadFromMemory);
  png_read_info(s.png, s.info);
  const png_uint_32 width = png_get_image_width(s.png, s.info);
  const png_uint_32 height = png_get_image_height(s.png, s.info);
  if (!PictureSizeAllowed(width, height)) return false;

  png_set_expand(s.png);  // palette and low-depth grey to 8-bit, tRNS to alpha
  png_set_strip_16(s.png);
  png_set_gray_to_rgb(s.png);
  png_set_add_alpha(s.png, 0xFF, PNG_FILLER_AFTER);
  const int passes = png_set_interlace_handling(s.png);
  png_read_update_info(s.png, s.info);
  if (png_get_rowbytes(s.png, s.info) != static_cast<png_size_t>(width) * 4) return false;

  s.picture = DecodedPicture::Create(static_cast<int>(width), static_cast<int>(height), true).release();
  if (s.picture == nullptr) return false;
  for (int pass = 0; pass < passes; ++pass) {
    for (png_uint_32 y = 0; y < height; ++y) png_read_row(s.png, s.picture->Row(static_cast<int>(y)), nullptr);
  }
  return true;
}

}  // namespace

bool LooksLikePng(ByteSpan data) {
  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return data.size() >= 8 && std::memcmp(data.data(), kSignature, 8) == 0;
}

DecodedPicturePtr DecodePng(ByteSpan data) {
  if (!LooksLikePng(data)) return nullptr;
  PngSession session;
  session.input.data = data;
  if (!RunDecode(session)) return nullptr;
  DecodedPicturePtr picture(session.picture);
  session.picture = nullptr;
  return picture;
}

}  // namespace files
