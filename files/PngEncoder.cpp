#include <csetjmp>

#include <png.h>

#include "files/PictureEncoders.h"
#include "files/StdioFile.h"

namespace files {
namespace {

// Problems end the call quietly; the result says that it failed.
[[noreturn]] void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void IgnoreWarning(png_structp, png_const_charp) {}

struct PngWriteSession {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~PngWriteSession() { png_destroy_write_struct(&png, info ? &info : nullptr); }
};

// All library calls happen here; libpng leaves through longjmp on any
// error, so nothing with a destructor lives in this frame.
bool RunEncode(PngWriteSession& s, const draw::Bitmap& image, std::FILE* out) {
  s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, IgnoreWarning);
  if (s.png == nullptr) return false;
  s.info = png_create_info_struct(s.png);
  if (s.info == nullptr) return false;
  if (setjmp(png_jmpbuf(s.png))) return false;
  png_init_io(s.png, out);
  png_set_IHDR(s.png, s.info, static_cast<png_uint_32>(image.Width()), static_cast<png_uint_32>(image.Height()), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(s.png, s.info);
  // The rows go in as the drawing layer holds them: blue, green, red and a
  // fourth byte that libpng drops.
  png_set_bgr(s.png);
  png_set_filler(s.png, 0, PNG_FILLER_AFTER);
  for (int y = 0; y < image.Height(); ++y) {
    png_write_row(s.png, reinterpret_cast<png_const_bytep>(image.Row(y)));
  }
  png_write_end(s.png, nullptr);
  return true;
}

}  // namespace

EncodeStatus WritePng(const draw::Bitmap& image, int fd) {
  StdioFile out(fd);
  if (out.get() == nullptr) return EncodeStatus::kWriteFailed;
  PngWriteSession session;
  if (!RunEncode(session, image, out.get())) return EncodeStatus::kWriteFailed;
  return out.Close() ? EncodeStatus::kOk : EncodeStatus::kWriteFailed;
}

}  // namespace files
