/*
 * Builds ICC profiles in memory with lcms2 and runs 8-bit RGBA numbers through lcms transforms
 * between two such profiles. Every profile handle is held in a unique_ptr whose deleter closes it,
 * so it is closed even when a step throws. InProfile samples a picture function over a whole area.
 * It converts the samples from sRGB into the target profile and returns a function that reads the
 * converted numbers back as 0xAARRGGBB words.
 */
#include "support/ColourFixtures.h"

#include <memory>
#include <stdexcept>

#include <lcms2.h>

namespace fixtures {
namespace {

// Closes the profile when its Profile pointer goes out of scope.
struct ProfileClose {
  void operator()(void* profile) const { cmsCloseProfile(profile); }
};
using Profile = std::unique_ptr<void, ProfileClose>;

// The first call only asks for the size. The second writes that many bytes. A null profile or a
// failed size query throws.
Bytes Saved(cmsHPROFILE profile) {
  cmsUInt32Number size = 0;
  if (profile == nullptr || !cmsSaveProfileToMem(profile, nullptr, &size)) throw std::runtime_error("lcms2: no profile");
  Bytes bytes(size);
  cmsSaveProfileToMem(profile, bytes.data(), &size);
  return bytes;
}

}  // namespace

Bytes DisplayP3Profile() {
  const cmsCIExyY white{0.3127, 0.3290, 1.0};
  const cmsCIExyYTRIPLE primaries{{0.680, 0.320, 1.0}, {0.265, 0.690, 1.0}, {0.150, 0.060, 1.0}};
  // The parameters for lcms parametric type 4: gamma 2.4 with a = 1/1.055 and b = 0.055/1.055
  // above the break point 0.04045, and the linear slope c = 1/12.92 below it. This is the sRGB
  // curve.
  const cmsFloat64Number srgbCurve[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
  cmsToneCurve* curve = cmsBuildParametricToneCurve(nullptr, 4, srgbCurve);
  // All three channels use the same curve.
  cmsToneCurve* curves[3] = {curve, curve, curve};
  const Profile p3(cmsCreateRGBProfile(&white, &primaries, curves));
  cmsFreeToneCurve(curve);
  return Saved(p3.get());
}

Bytes SrgbProfile() {
  const Profile srgb(cmsCreate_sRGBProfile());
  return Saved(srgb.get());
}

std::vector<std::uint8_t> ConvertNumbers(const Bytes& from, const Bytes& to, std::vector<std::uint8_t> rgba) {
  const Profile in(cmsOpenProfileFromMem(from.data(), static_cast<cmsUInt32Number>(from.size())));
  const Profile out(cmsOpenProfileFromMem(to.data(), static_cast<cmsUInt32Number>(to.size())));
  if (in == nullptr || out == nullptr) throw std::runtime_error("lcms2: unreadable profile");
  // For a grey source, each 4-byte pixel is read as one grey byte followed by three extra bytes,
  // so only its first byte counts.
  const bool grey = cmsGetColorSpace(in.get()) == cmsSigGrayData;
  const cmsUInt32Number inFormat =
      grey ? (COLORSPACE_SH(PT_GRAY) | CHANNELS_SH(1) | BYTES_SH(1) | EXTRA_SH(3)) : TYPE_RGBA_8;
  cmsHTRANSFORM t = cmsCreateTransform(in.get(), inFormat, out.get(), TYPE_RGBA_8, INTENT_PERCEPTUAL, 0);
  if (t == nullptr) throw std::runtime_error("lcms2: no transform");
  std::vector<std::uint8_t> result(rgba.size());
  // The pixel count is the buffer size divided by 4, so bytes left over after the last whole pixel
  // are not converted and stay zero.
  cmsDoTransform(t, rgba.data(), result.data(), static_cast<cmsUInt32Number>(rgba.size() / 4));
  cmsDeleteTransform(t);
  // The fourth byte of each pixel is copied back from the input, so alpha passes through unchanged
  // whatever the transform wrote there.
  for (std::size_t i = 3; i < rgba.size(); i += 4) result[i] = rgba[i];
  return result;
}

PixelFn InProfile(const PixelFn& srgb, const Bytes& icc, int width, int height) {
  std::vector<std::uint8_t> rgba;
  rgba.reserve(static_cast<std::size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t c = srgb(x, y);
      // Splits 0xAARRGGBB into bytes in the order R, G, B, A, which is the order TYPE_RGBA_8
      // expects.
      rgba.insert(rgba.end(), {std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c), std::uint8_t(c >> 24)});
    }
  }
  const std::vector<std::uint8_t> numbers = ConvertNumbers(SrgbProfile(), icc, rgba);
  // The returned function keeps its own copy of the numbers and the width. Its x and y must lie
  // inside the width by height area that was sampled.
  return [numbers, width](int x, int y) {
    const std::uint8_t* p = numbers.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    return std::uint32_t{p[3]} << 24 | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
  };
}

}  // namespace fixtures
