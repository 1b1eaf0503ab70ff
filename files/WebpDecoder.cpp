/*
 * Decodes still WebP pictures with libwebp, either into straight RGBA converted to sRGB or into a
 * new bitmap drawn over a background, and answers header-only questions (signature, declared size,
 * animation). Both decoders check the RIFF/WEBP signature and the feature header first, refusing
 * animations and sizes over the program's limits. They then decode straight into a buffer of
 * exactly width*4 bytes a row. ProfileOf reads the ICC chunk through the demuxer afterwards, so
 * colour conversion always follows decoding.
 */
#include "files/WebpDecoder.h"

#include <cstring>

#include <webp/decode.h>
#include <webp/demux.h>

#include "files/AlphaOver.h"
#include "files/PictureLimits.h"
#include "files/SrgbConversion.h"

namespace files {
namespace {

// The picture's size when it is a still picture within the program's
// limits; libwebp itself refuses animations in its still decoders.
bool StillPictureSize(ByteSpan data, int& width, int& height) {
  WebPBitstreamFeatures features;
  if (WebPGetFeatures(data.data(), data.size(), &features) != VP8_STATUS_OK) return false;
  // Animations are refused here, before any buffer is made; IsAnimatedWebp lets a caller tell this
  // refusal apart from damage.
  if (features.has_animation) return false;
  width = features.width;
  height = features.height;
  return PictureSizeAllowed(width, height);
}

// The ICCP chunk of an extended file. The container's own reader walks the
// chunks within the bytes it is given.
ColourProfile ProfileOf(ByteSpan data) {
  const WebPData bytes{data.data(), data.size()};
  WebPDemuxer* demux = WebPDemux(&bytes);
  if (demux == nullptr) return {};
  ColourProfile profile;
  WebPChunkIterator chunk;
  // The chunk is looked up only when the format flags announce one; index 1 is the first ICCP
  // chunk.
  if ((WebPDemuxGetI(demux, WEBP_FF_FORMAT_FLAGS) & ICCP_FLAG) != 0 && WebPDemuxGetChunk(demux, "ICCP", 1, &chunk)) {
    profile = ColourProfile::FromIcc(ByteSpan(chunk.chunk.bytes, chunk.chunk.size));
    // The iterator is released before the demuxer it came from is deleted.
    WebPDemuxReleaseChunkIterator(&chunk);
  }
  WebPDemuxDelete(demux);
  return profile;
}

}  // namespace

bool LooksLikeWebp(ByteSpan data) {
  // Twelve bytes: "RIFF", a four-byte size that is not checked, then "WEBP".
  return data.size() >= 12 && std::memcmp(data.data(), "RIFF", 4) == 0 && std::memcmp(data.data() + 8, "WEBP", 4) == 0;
}

std::optional<PictureSize> DeclaredWebpSize(ByteSpan data) {
  WebPBitstreamFeatures features;
  // Unlike StillPictureSize, this applies no size limit and also answers for animations, since it
  // reports only what the header declares.
  if (!LooksLikeWebp(data) || WebPGetFeatures(data.data(), data.size(), &features) != VP8_STATUS_OK) {
    return std::nullopt;
  }
  return PictureSize{features.width, features.height};
}

bool IsAnimatedWebp(ByteSpan data) {
  WebPBitstreamFeatures features;
  return LooksLikeWebp(data) && WebPGetFeatures(data.data(), data.size(), &features) == VP8_STATUS_OK &&
         features.has_animation;
}

DecodedPicturePtr DecodeWebp(ByteSpan data) {
  int width = 0, height = 0;
  if (!LooksLikeWebp(data) || !StillPictureSize(data, width, height)) return nullptr;
  DecodedPicturePtr picture = DecodedPicture::Create(width, height, false);
  if (picture == nullptr) return nullptr;
  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  // The buffer holds stride*height bytes, exactly the picture's pixels. A null result, for damaged
  // data or a buffer too small, drops the picture through its owning pointer.
  if (WebPDecodeRGBAInto(data.data(), data.size(), picture->Pixels(), stride * height, static_cast<int>(stride)) ==
      nullptr) {
    return nullptr;
  }
  ConvertToSrgb(ProfileOf(data), picture->Pixels(), picture->PixelCount(), PixelOrder::kRgba);
  return picture;
}

draw::HBITMAP DecodeWebpBitmap(ByteSpan data, draw::COLORREF background) {
  int width = 0, height = 0;
  if (!LooksLikeWebp(data) || !StillPictureSize(data, width, height)) return nullptr;
  draw::OwnedBitmap bitmap(draw::CreateBitmap(width, height, draw::Fill::Undefined));
  std::uint32_t* pixels = bitmap != nullptr ? bitmap->MutablePixels() : nullptr;
  if (pixels == nullptr) return nullptr;
  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  // Blue, green, red and alpha: a bitmap word with alpha in its fourth byte.
  if (WebPDecodeBGRAInto(data.data(), data.size(), reinterpret_cast<std::uint8_t*>(pixels), stride * height,
                         static_cast<int>(stride)) == nullptr) {
    return nullptr;
  }
  // Conversion comes before composing, so the background's channels are mixed in without being
  // converted.
  ConvertToSrgb(ProfileOf(data), reinterpret_cast<std::uint8_t*>(pixels), bitmap->PixelCount(), PixelOrder::kBgra);
  ComposeBgraOver(pixels, bitmap->PixelCount(), background);
  // Ownership passes to the caller.
  return bitmap.release();
}

}  // namespace files
