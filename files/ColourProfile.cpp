/*
 * Turns what a picture file declares about its colours into ICC profile bytes, using lcms2.
 * FromCodePoints maps H.273 numbers to primaries and a curve, then hands them to FromPrimaries.
 * FromPrimaries returns an empty profile for sRGB or for implausible numbers. Otherwise it builds
 * an RGB profile whose three channels share one tone curve, and serializes it. FromIcc only copies
 * the bytes, within a size bound.
 */
#include "files/ColourProfile.h"

#include <cmath>
#include <memory>
#include <optional>

#include <lcms2.h>

namespace files {
namespace {

struct ProfileClose {
  // These deleters free the lcms profile and tone curve on every return path.
  void operator()(void* profile) const { cmsCloseProfile(profile); }
};
struct CurveFree {
  void operator()(cmsToneCurve* curve) const { cmsFreeToneCurve(curve); }
};

// The tolerance is 0.001, so primaries given to three or four decimals, as in kSrgbPrimaries,
// still compare equal.
bool Near(double a, double b) { return std::fabs(a - b) < 0.001; }

bool IsSrgb(const Chromaticities& p, const TransferCurve& curve) {
  const Chromaticities& s = kSrgbPrimaries;
  return curve.kind == TransferCurve::Kind::kSrgb && Near(p.whiteX, s.whiteX) && Near(p.whiteY, s.whiteY) &&
         Near(p.redX, s.redX) && Near(p.redY, s.redY) && Near(p.greenX, s.greenX) && Near(p.greenY, s.greenY) &&
         Near(p.blueX, s.blueX) && Near(p.blueY, s.blueY);
}

// A point of the chromaticity diagram; y is a divisor.
bool Plausible(double x, double y) { return std::isfinite(x) && std::isfinite(y) && x >= 0 && x <= 1 && y > 0 && y <= 1; }

// The curve as lcms's parametric curve of type 4: light = (a*v + b)^g above
// d, c*v below.
std::unique_ptr<cmsToneCurve, CurveFree> BuildCurve(const TransferCurve& curve) {
  // The parameters are {g, a, b, c, d}. For sRGB, 0.5 gives (0.5/1.055 + 0.055/1.055)^2.4 ≈ 0.214
  // light, and values below 0.04045 are divided by 12.92.
  switch (curve.kind) {
    case TransferCurve::Kind::kSrgb: {
      const cmsFloat64Number p[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
      return std::unique_ptr<cmsToneCurve, CurveFree>(cmsBuildParametricToneCurve(nullptr, 4, p));
    }
    case TransferCurve::Kind::kBt709: {
      // This is the BT.709 curve undone: exponent 1/0.45 above 0.081, division by 4.5 below it.
      const cmsFloat64Number p[5] = {1 / 0.45, 1 / 1.099, 0.099 / 1.099, 1 / 4.5, 0.081};
      return std::unique_ptr<cmsToneCurve, CurveFree>(cmsBuildParametricToneCurve(nullptr, 4, p));
    }
    case TransferCurve::Kind::kLinear:
      return std::unique_ptr<cmsToneCurve, CurveFree>(cmsBuildGamma(nullptr, 1.0));
    case TransferCurve::Kind::kGamma:
      // A gamma that is not finite, or lies outside 0.1 to 10, gives no curve and therefore an
      // empty profile.
      if (!std::isfinite(curve.gamma) || curve.gamma < 0.1 || curve.gamma > 10) return nullptr;
      return std::unique_ptr<cmsToneCurve, CurveFree>(cmsBuildGamma(nullptr, curve.gamma));
  }
  // Reached only for a kind value outside the enumerators.
  return nullptr;
}

std::optional<Chromaticities> PrimariesOfCodePoint(int code) {
  switch (code) {
    case 1:  // BT.709, sRGB
      return kSrgbPrimaries;
    case 5:  // BT.601, 625 lines
      return Chromaticities{0.3127, 0.3290, 0.64, 0.33, 0.29, 0.60, 0.15, 0.06};
    case 6:  // BT.601, 525 lines
    // Code 7 shares the 525-line primaries.
    case 7:
      return Chromaticities{0.3127, 0.3290, 0.630, 0.340, 0.310, 0.595, 0.155, 0.070};
    case 9:  // BT.2020
      return Chromaticities{0.3127, 0.3290, 0.708, 0.292, 0.170, 0.797, 0.131, 0.046};
    case 11:  // DCI-P3, the cinema's white
      return Chromaticities{0.314, 0.351, 0.680, 0.320, 0.265, 0.690, 0.150, 0.060};
    case 12:  // Display P3
      return Chromaticities{0.3127, 0.3290, 0.680, 0.320, 0.265, 0.690, 0.150, 0.060};
    default:
      return std::nullopt;
  }
}

std::optional<TransferCurve> CurveOfCodePoint(int code) {
  switch (code) {
    case 1:
    case 6:
    // Codes 14 and 15, BT.2020's 10- and 12-bit systems, use the same curve as BT.709.
    case 14:
    case 15:
      return TransferCurve{TransferCurve::Kind::kBt709, 1};
    case 4:
      return TransferCurve{TransferCurve::Kind::kGamma, 2.2};
    case 5:
      return TransferCurve{TransferCurve::Kind::kGamma, 2.8};
    case 8:
      return TransferCurve{TransferCurve::Kind::kLinear, 1};
    case 13:
      return TransferCurve{TransferCurve::Kind::kSrgb, 1};
    default:
      return std::nullopt;
  }
}

}  // namespace

ColourProfile ColourProfile::FromCodePoints(int primaries, int transfer) {
  const std::optional<Chromaticities> p = PrimariesOfCodePoint(primaries);
  const std::optional<TransferCurve> curve = CurveOfCodePoint(transfer);
  // If either code is unknown, the profile is empty. Primaries 1 with transfer 13 reach
  // FromPrimaries and come back empty as sRGB. Primaries 1 with transfer 1 build a profile for the
  // video curve.
  if (!p || !curve) return {};
  return FromPrimaries(*p, *curve);
}

ColourProfile ColourProfile::FromIcc(ByteSpan icc) {
  ColourProfile profile;
  // The bytes are not checked to be a valid profile; only their count is bounded.
  if (icc.size() == 0 || icc.size() > kMaxProfileBytes) return profile;
  profile.icc_.assign(icc.data(), icc.data() + icc.size());
  return profile;
}

ColourProfile ColourProfile::FromPrimaries(const Chromaticities& p, const TransferCurve& curve) {
  ColourProfile profile;
  if (IsSrgb(p, curve)) return profile;
  for (const auto& [x, y] : {std::pair{p.whiteX, p.whiteY}, std::pair{p.redX, p.redY}, std::pair{p.greenX, p.greenY},
                             std::pair{p.blueX, p.blueY}}) {
    if (!Plausible(x, y)) return profile;
  }
  const std::unique_ptr<cmsToneCurve, CurveFree> tone = BuildCurve(curve);
  if (tone == nullptr) return profile;
  const cmsCIExyY white{p.whiteX, p.whiteY, 1.0};
  const cmsCIExyYTRIPLE primaries{{p.redX, p.redY, 1.0}, {p.greenX, p.greenY, 1.0}, {p.blueX, p.blueY, 1.0}};
  cmsToneCurve* curves[3] = {tone.get(), tone.get(), tone.get()};
  const std::unique_ptr<void, ProfileClose> built(cmsCreateRGBProfile(&white, &primaries, curves));
  cmsUInt32Number size = 0;
  // The first save, with no buffer, only measures the size. The second save writes into icc_ sized
  // to that. If the second save fails, icc_ is cleared, so the profile reads as empty.
  if (built == nullptr || !cmsSaveProfileToMem(built.get(), nullptr, &size) || size == 0) return profile;
  profile.icc_.resize(size);
  if (!cmsSaveProfileToMem(built.get(), profile.icc_.data(), &size)) profile.icc_.clear();
  return profile;
}

}  // namespace files
