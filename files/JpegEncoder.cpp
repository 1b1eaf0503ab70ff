#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "files/PictureEncoders.h"
#include "files/StdioFile.h"

namespace files {
namespace {

struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

[[noreturn]] void OnFatalError(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}
void OnOutputMessage(j_common_ptr) {}

struct JpegWriteSession {
  jpeg_compress_struct cinfo{};
  ErrorManager err{};
  ~JpegWriteSession() { jpeg_destroy_compress(&cinfo); }
};

// All library calls happen here; nothing with a destructor lives in this
// frame, since errors leave it through longjmp.
bool RunEncode(JpegWriteSession& s, const draw::Bitmap& image, std::FILE* out) {
  s.cinfo.err = jpeg_std_error(&s.err.pub);
  s.err.pub.error_exit = OnFatalError;
  s.err.pub.output_message = OnOutputMessage;
  if (setjmp(s.err.jump)) return false;
  jpeg_create_compress(&s.cinfo);
  jpeg_stdio_dest(&s.cinfo, out);
  s.cinfo.image_width = static_cast<JDIMENSION>(image.Width());
  s.cinfo.image_height = static_cast<JDIMENSION>(image.Height());
  s.cinfo.input_components = 4;
  s.cinfo.in_color_space = JCS_EXT_BGRX;  // the drawing layer's own pixel words
  jpeg_set_defaults(&s.cinfo);
  jpeg_set_quality(&s.cinfo, kJpegQuality, TRUE);
  for (int c = 0; c < s.cinfo.num_components; ++c) {
    s.cinfo.comp_info[c].h_samp_factor = 1;
    s.cinfo.comp_info[c].v_samp_factor = 1;
  }
  jpeg_start_compress(&s.cinfo, TRUE);
  while (s.cinfo.next_scanline < s.cinfo.image_height) {
    // libjpeg only reads the row, though its type says otherwise.
    JSAMPROW row = reinterpret_cast<JSAMPROW>(const_cast<std::uint32_t*>(image.Row(static_cast<int>(s.cinfo.next_scanline))));
    jpeg_write_scanlines(&s.cinfo, &row, 1);
  }
  jpeg_finish_compress(&s.cinfo);
  return true;
}

}  // namespace

EncodeStatus WriteJpeg(const draw::Bitmap& image, int fd) {
  if (image.Width() > JPEG_MAX_DIMENSION || image.Height() > JPEG_MAX_DIMENSION) return EncodeStatus::kTooLarge;
  StdioFile out(fd);
  if (out.get() == nullptr) return EncodeStatus::kWriteFailed;
  JpegWriteSession session;
  if (!RunEncode(session, image, out.get())) return EncodeStatus::kWriteFailed;
  return out.Close() ? EncodeStatus::kOk : EncodeStatus::kWriteFailed;
}

}  // namespace files
