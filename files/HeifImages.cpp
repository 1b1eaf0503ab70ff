/*
 * Wraps a libheif context over the caller's bytes and gives, per item id, its declared size, its
 * stated colour, and its pixels. Pixels come either as straight RGBA or composited over a
 * background into a drawing-layer bitmap. Every public decoding or query method gets its handle
 * through HandleOf, which refuses ids that are not top-level images, so an unopened instance or a
 * bad id yields nullptr or nothing. Decoding checks the declared size against the limits before
 * libheif runs, then checks that the decoded plane matches it. DecodeOver goes through the RGBA
 * path, with its sRGB conversion, whenever the file states a colour, and draws directly otherwise.
 */
#include "files/HeifImages.h"

#include <libheif/heif.h>

#include <cstring>

#include "files/AlphaOver.h"
#include "files/PictureFile.h"
#include "files/PictureLimits.h"
#include "files/SrgbConversion.h"

namespace files {
namespace {

// Deleter that hands decoded images back to libheif.
struct ImageRelease {
  void operator()(heif_image* image) const { heif_image_release(image); }
};
using Image = std::unique_ptr<heif_image, ImageRelease>;

// The picture decoded as interleaved 8-bit samples: RGB, or RGBA where the
// file has an alpha plane. libheif applies the file's rotation, mirror and
// crop; an EXIF orientation beside them is not applied again, as the file's
// own transformations already turn the picture upright.
Image DecodeInterleaved(heif_image_handle* handle, bool alpha) {
  heif_image* image = nullptr;
  const heif_error error = heif_decode_image(handle, &image, heif_colorspace_RGB,
                                             alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB,
                                             nullptr);
  // Ownership is taken before the error is tested, so whatever image pointer libheif returned is
  // released either way.
  Image owned(image);
  if (error.code != heif_error_Ok) return nullptr;
  return owned;
}

struct Plane {
  const std::uint8_t* data = nullptr;
  int stride = 0;
  int width = 0;
  int height = 0;
};

// A picture of another size than the file declares is damaged: the memory
// check and the size limit were judged on the declared one.
Plane InterleavedPlane(const heif_image* image, PictureSize declared) {
  Plane plane;
  // The interleaved channel keeps all samples of a pixel together. stride is bytes per row and may
  // exceed width times samples.
  plane.data = heif_image_get_plane_readonly(image, heif_channel_interleaved, &plane.stride);
  plane.width = heif_image_get_width(image, heif_channel_interleaved);
  plane.height = heif_image_get_height(image, heif_channel_interleaved);
  if (plane.width != declared.width || plane.height != declared.height) plane.data = nullptr;
  // A null data pointer is the single failure signal the callers test.
  if (plane.data == nullptr || !PictureSizeAllowed(plane.width, plane.height)) plane.data = nullptr;
  return plane;
}

// What the numbers are converted from: the ICC profile where the file has
// one (it says more than code points), else the code points.
ColourProfile ToConvertFrom(const HeifColourProfile& stored) {
  if (!stored.icc.empty()) return ColourProfile::FromIcc(ByteSpan(stored.icc.data(), stored.icc.size()));
  if (stored.hasNclx) return ColourProfile::FromCodePoints(stored.primaries, stored.transfer);
  // With neither ICC nor code points the profile is empty, which DecodeOver takes as needing no
  // conversion.
  return {};
}

}  // namespace

void HeifImages::HandleRelease::operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }

HeifImages::HeifImages(ByteSpan file, bool onThisThreadOnly) {
  heif_context* context = heif_context_alloc();
  if (context == nullptr) return;
  // Sets libheif's limit of decoding threads for this context to zero.
  if (onThisThreadOnly) heif_context_set_max_decoding_threads(context, 0);
  // The bytes are not copied, so they must stay alive for this instance's whole life. On failure
  // the context is freed and context_ stays null, which Opened reports.
  if (heif_context_read_from_memory_without_copy(context, file.data(), file.size(), nullptr).code != heif_error_Ok) {
    heif_context_free(context);
    return;
  }
  context_ = context;
}

HeifImages::~HeifImages() {
  if (context_ != nullptr) heif_context_free(context_);
}

std::uint32_t HeifImages::PrimaryId() const {
  heif_item_id id = 0;
  // Any failure, including an unopened context, gives 0.
  if (context_ == nullptr || heif_context_get_primary_image_ID(context_, &id).code != heif_error_Ok) return 0;
  return id;
}

bool HeifImages::IsTopLevelImage(std::uint32_t id) const {
  return context_ != nullptr && heif_context_is_top_level_image_ID(context_, id) != 0;
}

HeifImages::Handle HeifImages::HandleOf(std::uint32_t id) const {
  if (!IsTopLevelImage(id)) return nullptr;
  heif_image_handle* handle = nullptr;
  if (heif_context_get_image_handle(context_, id, &handle).code != heif_error_Ok) return nullptr;
  return Handle(handle);
}

std::optional<PictureSize> HeifImages::Size(std::uint32_t id) const {
  const Handle handle = HandleOf(id);
  if (!handle) return std::nullopt;
  const int width = heif_image_handle_get_width(handle.get());
  const int height = heif_image_handle_get_height(handle.get());
  // A non-positive width or height counts as no size.
  if (width <= 0 || height <= 0) return std::nullopt;
  return PictureSize{width, height};
}

DecodedPicturePtr HeifImages::DecodeRgba(std::uint32_t id) const {
  const Handle handle = HandleOf(id);
  if (!handle) return nullptr;
  const std::optional<PictureSize> size = Size(id);
  // The limit is judged on the declared size before any decoding, so an oversize picture costs no
  // decode.
  if (!size || !PictureSizeAllowed(size->width, size->height)) return nullptr;
  const Image image = DecodeInterleaved(handle.get(), true);
  const Plane plane = image ? InterleavedPlane(image.get(), *size) : Plane{};
  if (plane.data == nullptr) return nullptr;
  DecodedPicturePtr picture = DecodedPicture::Create(plane.width, plane.height, false);
  if (picture == nullptr) return nullptr;
  for (int y = 0; y < plane.height; ++y) {
    // Each row copies width*4 bytes from the plane at its stride, dropping any padding libheif put
    // at row ends.
    std::memcpy(picture->Row(y), plane.data + static_cast<std::size_t>(y) * plane.stride,
                static_cast<std::size_t>(plane.width) * 4);
  }
  // Conversion runs in place on the copied RGBA pixels.
  ConvertToSrgb(ToConvertFrom(ColourProfile(id)), picture->Pixels(), picture->PixelCount(), PixelOrder::kRgba);
  return picture;
}

draw::OwnedBitmap HeifImages::DecodeOver(std::uint32_t id, draw::COLORREF background) const {
  const Handle handle = HandleOf(id);
  if (!handle) return nullptr;
  const std::optional<PictureSize> size = Size(id);
  if (!size || !PictureSizeAllowed(size->width, size->height)) return nullptr;
  // Colours to convert are converted before they are drawn over the
  // background: the general way, through the straight colours.
  if (!ToConvertFrom(ColourProfile(id)).Empty()) {
    // This path always decodes with alpha and converts colours first, then RasterizePicture draws
    // the result over the background.
    return draw::OwnedBitmap(RasterizePicture(DecodeRgba(id).get(), background));
  }
  // Without an alpha channel libheif is asked for three-sample RGB, so p advances by 3 below.
  const bool alpha = heif_image_handle_has_alpha_channel(handle.get()) != 0;
  const Image image = DecodeInterleaved(handle.get(), alpha);
  const Plane plane = image ? InterleavedPlane(image.get(), *size) : Plane{};
  if (plane.data == nullptr) return nullptr;
  draw::OwnedBitmap bitmap(draw::CreateBitmap(plane.width, plane.height, draw::Fill::Undefined));
  std::uint32_t* out = bitmap != nullptr ? bitmap->MutablePixels() : nullptr;
  if (out == nullptr) return nullptr;
  const draw::COLORREF under = UnderColour(background);
  const std::uint32_t ur = draw::RedOf(under), ug = draw::GreenOf(under), ub = draw::BlueOf(under);
  const int samples = alpha ? 4 : 3;
  for (int y = 0; y < plane.height; ++y) {
    const std::uint8_t* p = plane.data + static_cast<std::size_t>(y) * plane.stride;
    for (int x = 0; x < plane.width; ++x, p += samples, ++out) {
      std::uint32_t r = p[0], g = p[1], b = p[2];
      // Fully opaque pixels skip blending; the others are mixed with the background's channel by
      // Over.
      if (alpha && p[3] != 255) {
        r = Over(r, p[3], ur);
        g = Over(g, p[3], ug);
        b = Over(b, p[3], ub);
      }
      *out = (r << 16) | (g << 8) | b;
    }
  }
  return bitmap;
}

HeifColourProfile HeifImages::ColourProfile(std::uint32_t id) const {
  HeifColourProfile profile;
  const Handle handle = HandleOf(id);
  if (!handle) return profile;
  const std::size_t iccBytes = heif_image_handle_get_raw_color_profile_size(handle.get());
  // The raw profile's size is asked for first and the buffer sized to it. A failed read leaves icc
  // empty rather than partly filled.
  if (iccBytes > 0) {
    profile.icc.resize(iccBytes);
    if (heif_image_handle_get_raw_color_profile(handle.get(), profile.icc.data()).code != heif_error_Ok) {
      profile.icc.clear();
    }
  }
  heif_color_profile_nclx* nclx = nullptr;
  // Code points are filled alongside any ICC profile, so both may be present.
  if (heif_image_handle_get_nclx_color_profile(handle.get(), &nclx).code == heif_error_Ok && nclx != nullptr) {
    profile.hasNclx = true;
    profile.primaries = static_cast<std::uint16_t>(nclx->color_primaries);
    profile.transfer = static_cast<std::uint16_t>(nclx->transfer_characteristics);
    profile.matrix = static_cast<std::uint16_t>(nclx->matrix_coefficients);
    profile.fullRange = nclx->full_range_flag != 0;
  }
  heif_nclx_color_profile_free(nclx);
  return profile;
}

}  // namespace files
