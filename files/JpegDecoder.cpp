#include "files/JpegDecoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>
#include <jerror.h>

#include "files/ExifOrientation.h"
#include "files/PictureLimits.h"

namespace files {
namespace {

struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  bool truncated;
};

// libjpeg reports fatal errors through this hook, which must not return.
// The decoding function below keeps nothing with a destructor alive across
// library calls, so jumping out of it is sound.
[[noreturn]] void OnFatalError(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

// Warnings are silent, except that running out of data is remembered: the
// library would make up the missing pixels.
void OnMessage(j_common_ptr cinfo, int level) {
  if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) {
    reinterpret_cast<ErrorManager*>(cinfo->err)->truncated = true;
  }
}

void OnOutputMessage(j_common_ptr) {}

void OnProgress(j_common_ptr cinfo) {
  if (cinfo->is_decompressor &&
      reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxJpegScans) {
    cinfo->err->msg_code = JERR_NOT_COMPILED;
    cinfo->err->error_exit(cinfo);
  }
}

struct JpegSession {
  jpeg_decompress_struct cinfo{};
  ErrorManager err{};
  jpeg_progress_mgr progress{};
  DecodedPicture* picture = nullptr;
  std::uint8_t* cmykRow = nullptr;
  int orientation = 1;

  ~JpegSession() {
    jpeg_destroy_decompress(&cinfo);
    delete picture;
    std::free(cmykRow);
  }
};

// CMYK files as Adobe writes them store the inks inverted.
void CmykRowToRgba(const std::uint8_t* cmyk, std::uint8_t* rgba, int width, bool inverted) {
  for (int x = 0; x < width; ++x, cmyk += 4, rgba += 4) {
    unsigned c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
    if (!inverted) {
      c = 255 - c;
      m = 255 - m;
      y = 255 - y;
      k = 255 - k;
    }
    rgba[0] = static_cast<std::uint8_t>((c * k + 127) / 255);
    rgba[1] = static_cast<std::uint8_t>((m * k + 127) / 255);
    rgba[2] = static_cast<std::uint8_t>((y * k + 127) / 255);
    rgba[3] = 255;
  }
}

bool RunDecode(JpegSession& s, ByteSpan data) {
  s.cinfo.err = jpeg_std_error(&s.err.pub);
  s.err.pub.error_exit = OnFatalError;
  s.err.pub.emit_message = OnMessage;
  s.err.pub.output_message = OnOutputMessage;
  if (setjmp(s.err.jump)) return false;

  jpeg_create_decompress(&s.cinfo);
  s.progress.progress_monitor = OnProgress;
  s.cinfo.progress = &s.progress;
  jpeg_mem_src(&s.cinfo, data.data(), static_cast<unsigned long>(data.size()));
  jpeg_save_markers(&s.cinfo, JPEG_APP0 + 1, 0xFFFF);
  if (jpeg_read_header(&s.cinfo, TRUE) != JPEG_HEADER_OK) return false;
  if (!PictureSizeAllowed(s.cinfo.image_width, s.cinfo.image_height)) return false;
  for (jpeg_saved_marker_ptr m = s.cinfo.marker_list; m != nullptr; m = m->next) {
    if (m->marker == JPEG_APP0 + 1) {
      s.orientation = ExifOrientation(ByteSpan(m->data, m->data_length));
      if (s.orientation != 1) break;
    }
  }

  const bool cmyk = s.cinfo.jpeg_color_space == JCS_CMYK || s.cinfo.jpeg_color_space == JCS_YCCK;
  s.cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
  s.cinfo.scale_num = 1;
  s.cinfo.scale_denom = 1;
  jpeg_start_decompress(&s.cinfo);
  const int width = static_cast<int>(s.cinfo.output_width);
  const int height = static_cast<int>(s.cinfo.output_height);
  if (!PictureSizeAllowed(width, height) || s.cinfo.output_components != 4) return false;
  s.picture = DecodedPicture::Create(width, height, false).release();
  if (s.picture == nullptr) return false;
  if (cmyk) {
    s.cmykRow = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(width) * 4));
    if (s.cmykRow == nullptr) return false;
  }
  while (s.cinfo.output_scanline < s.cinfo.output_height) {
    const int y = static_cast<int>(s.cinfo.output_scanline);
    JSAMPROW row = cmyk ? s.cmykRow : s.picture->Row(y);
    if (jpeg_read_scanlines(&s.cinfo, &row, 1) != 1) return false;
    if (cmyk) CmykRowToRgba(s.cmykRow, s.picture->Row(y), width, s.cinfo.saw_Adobe_marker);
    if (s.err.truncated) return false;
  }
  return !s.err.truncated;
}

}  // namespace

bool LooksLikeJpeg(ByteSpan data) {
  return data.size() >= 3 && data.data()[0] == 0xFF && data.data()[1] == 0xD8 && data.data()[2] == 0xFF;
}

DecodedPicturePtr DecodeJpeg(ByteSpan data) {
  if (!LooksLikeJpeg(data)) return nullptr;
  JpegSession session;
  if (!RunDecode(session, data)) return nullptr;
  DecodedPicturePtr picture(session.picture);
  session.picture = nullptr;
  return ApplyOrientation(std::move(picture), session.orientation);
}

}  // namespace files
