#include "files/JpegDecoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <jpeglib.h>
#include <jerror.h>

#include "files/ExifOrientation.h"
#include "files/PictureLimits.h"
#include "files/PictureRows.h"
#include "files/SrgbConversion.h"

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

// Where the decoded rows go: an RGBA picture (every kind of file), or the
// drawing layer's own 32-bit pixels (files without inks), which saves the
// intermediate picture and the pass that draws it.
enum class Target { kRgba, kBitmap };

struct JpegSession {
  jpeg_decompress_struct cinfo{};
  ErrorManager err{};
  jpeg_progress_mgr progress{};
  DecodedPicture* picture = nullptr;
  draw::HBITMAP bitmap = nullptr;
  std::uint8_t* cmykRow = nullptr;
  // The embedded colour profile, gathered by the library from its chunks
  // in their order (malloc'ed by it).
  JOCTET* icc = nullptr;
  unsigned int iccBytes = 0;
  int orientation = 1;
  bool inks = false;  // CMYK or YCCK content

  ~JpegSession() {
    jpeg_destroy_decompress(&cinfo);
    delete picture;
    draw::DeleteBitmap(bitmap);
    std::free(cmykRow);
    std::free(icc);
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

// The library fills the X byte of its BGRX output with 255; the drawing
// layer's opaque pictures carry 0 there, as drawing one over a background
// leaves it. Done on rows just decoded, while they are in the cache.
void ClearFourthBytes(std::uint32_t* pixels, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) pixels[i] &= 0x00FFFFFFu;
}

// Rows handed to the library per call: a whole row group of a subsampled
// file decodes into place instead of through the library's spare row.
constexpr int kRowsPerRead = 16;

// Reads the header and starts the decompression: the output's size is
// then known. s.orientation says how the picture is meant to be seen. For
// kBitmap a file with inks stops after its header with s.inks set.
bool StartDecode(JpegSession& s, ByteSpan data, Target target, int reducedTo) {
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
  jpeg_save_markers(&s.cinfo, JPEG_APP0 + 2, 0xFFFF);
  if (jpeg_read_header(&s.cinfo, TRUE) != JPEG_HEADER_OK) return false;
  // Chunks missing, repeated or out of number leave no profile.
  if (!jpeg_read_icc_profile(&s.cinfo, &s.icc, &s.iccBytes)) s.iccBytes = 0;
  if (!PictureSizeAllowed(s.cinfo.image_width, s.cinfo.image_height)) return false;
  for (jpeg_saved_marker_ptr m = s.cinfo.marker_list; m != nullptr; m = m->next) {
    if (m->marker == JPEG_APP0 + 1) {
      s.orientation = ExifOrientation(ByteSpan(m->data, m->data_length));
      if (s.orientation != 1) break;
    }
  }

  s.inks = s.cinfo.jpeg_color_space == JCS_CMYK || s.cinfo.jpeg_color_space == JCS_YCCK;
  if (s.inks && target == Target::kBitmap) return false;
  const bool toBitmap = target == Target::kBitmap;
  s.cinfo.out_color_space = s.inks ? JCS_CMYK : (toBitmap ? JCS_EXT_BGRX : JCS_EXT_RGBA);
  s.cinfo.scale_num = 1;
  s.cinfo.scale_denom = 1;
  if (reducedTo > 0) {
    // The library's scales are eighths; the smallest that keeps the longer
    // side at least reducedTo decodes a fraction of the coefficients.
    const unsigned longer = std::max(s.cinfo.image_width, s.cinfo.image_height);
    unsigned eighths = 1;
    while (eighths < 8 && longer * eighths / 8 < static_cast<unsigned>(reducedTo)) ++eighths;
    s.cinfo.scale_num = eighths;
    s.cinfo.scale_denom = 8;
    // A preview is shrunk further afterwards: the fast integer transform and
    // plain chroma replication change nothing that survives the shrink, and
    // smoothing the blocks of a progressive file is not worth its time.
    s.cinfo.dct_method = JDCT_IFAST;
    s.cinfo.do_fancy_upsampling = FALSE;
    s.cinfo.do_block_smoothing = FALSE;
  }
  jpeg_start_decompress(&s.cinfo);
  return PictureSizeAllowed(static_cast<int>(s.cinfo.output_width), static_cast<int>(s.cinfo.output_height)) &&
         s.cinfo.output_components == 4;
}

// Decodes into s.picture (kRgba) or s.bitmap (kBitmap), stored upright as
// the file holds it.
bool RunDecode(JpegSession& s, ByteSpan data, Target target, int reducedTo = 0) {
  if (!StartDecode(s, data, target, reducedTo)) return false;
  if (setjmp(s.err.jump)) return false;
  const bool toBitmap = target == Target::kBitmap;
  const int width = static_cast<int>(s.cinfo.output_width);
  const int height = static_cast<int>(s.cinfo.output_height);
  std::uint8_t* first = nullptr;
  if (toBitmap) {
    s.bitmap = draw::CreateBitmap(width, height, draw::Fill::Undefined);
    if (s.bitmap == nullptr) return false;
    first = reinterpret_cast<std::uint8_t*>(s.bitmap->MutablePixels());
  } else {
    s.picture = DecodedPicture::Create(width, height, false).release();
    if (s.picture != nullptr) first = s.picture->Pixels();
  }
  if (first == nullptr) return false;
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  if (s.inks) {
    s.cmykRow = static_cast<std::uint8_t*>(std::malloc(rowBytes));
    if (s.cmykRow == nullptr) return false;
  }
  while (s.cinfo.output_scanline < s.cinfo.output_height) {
    const int y = static_cast<int>(s.cinfo.output_scanline);
    JSAMPROW rows[kRowsPerRead];
    int wanted = 1;
    if (s.inks) {
      rows[0] = s.cmykRow;
    } else {
      wanted = height - y < kRowsPerRead ? height - y : kRowsPerRead;
      for (int i = 0; i < wanted; ++i) rows[i] = first + static_cast<std::size_t>(y + i) * rowBytes;
    }
    const int got = static_cast<int>(jpeg_read_scanlines(&s.cinfo, rows, static_cast<JDIMENSION>(wanted)));
    if (got < 1) return false;
    if (s.inks) CmykRowToRgba(s.cmykRow, first + static_cast<std::size_t>(y) * rowBytes, width, s.cinfo.saw_Adobe_marker);
    if (toBitmap) {
      ClearFourthBytes(reinterpret_cast<std::uint32_t*>(rows[0]), static_cast<std::size_t>(width) * got);
    }
    if (s.err.truncated) return false;
  }
  return !s.err.truncated;
}

// The decode, then the colours made sRGB while the picture is as the file
// stores it.
bool Decode(JpegSession& s, ByteSpan data, Target target, int reducedTo = 0) {
  if (!RunDecode(s, data, target, reducedTo)) return false;
  std::uint8_t* pixels = target == Target::kBitmap ? reinterpret_cast<std::uint8_t*>(s.bitmap->MutablePixels())
                                                   : s.picture->Pixels();
  const std::size_t count = target == Target::kBitmap ? s.bitmap->PixelCount() : s.picture->PixelCount();
  ConvertToSrgb(ColourProfile::FromIcc(ByteSpan(s.icc, s.iccBytes)), pixels, count,
                target == Target::kBitmap ? PixelOrder::kBgra : PixelOrder::kRgba);
  return true;
}

// A colour or grey file's rows as the drawing layer's pixels, decoded as
// they are asked for: the very rows DecodeJpegBitmap gives for a file that
// needs no turn.
class JpegRows final : public PictureRows {
 public:
  bool Start(ByteSpan data) {
    if (!StartDecode(session_, data, Target::kBitmap, 0) || session_.orientation != 1) return false;
    size_ = {static_cast<int>(session_.cinfo.output_width), static_cast<int>(session_.cinfo.output_height)};
    profile_ = ColourProfile::FromIcc(ByteSpan(session_.icc, session_.iccBytes));
    return true;
  }

  bool Read(std::uint32_t* dest, std::size_t strideWords, int rows) override {
    if (rows < 0 || rows > size_.height - static_cast<int>(session_.cinfo.output_scanline)) return false;
    if (!ReadScanlines(session_, dest, strideWords, rows)) return false;
    for (int r = 0; r < rows; ++r) {
      ConvertToSrgb(profile_, reinterpret_cast<std::uint8_t*>(dest + r * strideWords),
                    static_cast<std::size_t>(size_.width), PixelOrder::kBgra);
    }
    return true;
  }

 private:
  static bool ReadScanlines(JpegSession& s, std::uint32_t* dest, std::size_t strideWords, int rows) {
    if (setjmp(s.err.jump)) return false;
    for (int done = 0; done < rows;) {
      JSAMPROW pointers[kRowsPerRead];
      const int wanted = std::min(rows - done, kRowsPerRead);
      for (int i = 0; i < wanted; ++i) pointers[i] = reinterpret_cast<JSAMPROW>(dest + (done + i) * strideWords);
      const int got = static_cast<int>(jpeg_read_scanlines(&s.cinfo, pointers, static_cast<JDIMENSION>(wanted)));
      if (got < 1 || s.err.truncated) return false;
      for (int i = 0; i < got; ++i) {
        ClearFourthBytes(dest + (done + i) * strideWords, static_cast<std::size_t>(s.cinfo.output_width));
      }
      done += got;
    }
    return true;
  }

  JpegSession session_;
  ColourProfile profile_;
};

}  // namespace

std::unique_ptr<PictureRows> OpenJpegRows(ByteSpan data) {
  if (!LooksLikeJpeg(data)) return nullptr;
  auto rows = std::make_unique<JpegRows>();
  if (!rows->Start(data)) return nullptr;
  return rows;
}

bool LooksLikeJpeg(ByteSpan data) {
  return data.size() >= 3 && data.data()[0] == 0xFF && data.data()[1] == 0xD8 && data.data()[2] == 0xFF;
}

DecodedPicturePtr DecodeJpeg(ByteSpan data) {
  if (!LooksLikeJpeg(data)) return nullptr;
  JpegSession session;
  if (!Decode(session, data, Target::kRgba)) return nullptr;
  DecodedPicturePtr picture(session.picture);
  session.picture = nullptr;
  return ApplyOrientation(std::move(picture), session.orientation);
}

JpegBitmap DecodeJpegBitmap(ByteSpan data, int reducedTo) {
  if (!LooksLikeJpeg(data)) return {nullptr, false};
  JpegSession session;
  if (!Decode(session, data, Target::kBitmap, reducedTo)) return {nullptr, !session.inks};
  draw::HBITMAP stored = session.bitmap;
  session.bitmap = nullptr;
  const int orientation = session.orientation;
  if (orientation < 2 || orientation > 8) return {stored, true};
  const int w = stored->Width();
  const int h = stored->Height();
  const bool turned = orientation >= 5;
  draw::HBITMAP shown = draw::CreateBitmap(turned ? h : w, turned ? w : h, draw::Fill::Undefined);
  std::uint32_t* out = shown != nullptr ? shown->MutablePixels() : nullptr;
  if (out != nullptr) OrientPixels(stored->Pixels(), w, h, orientation, out);
  draw::DeleteBitmap(stored);
  if (out == nullptr) {
    draw::DeleteBitmap(shown);
    return {nullptr, true};
  }
  return {shown, true};
}

}  // namespace files
