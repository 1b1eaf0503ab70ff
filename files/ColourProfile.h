#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "files/ByteSpan.h"

namespace files {

// Where a colour space's primaries and white lie (CIE xy).
struct Chromaticities {
  double whiteX, whiteY;
  double redX, redY;
  double greenX, greenY;
  double blueX, blueY;
};

// How a colour space's numbers relate to light.
struct TransferCurve {
  // kBt709: the video curve (BT.601 and BT.2020 share it), undone exactly.
  enum class Kind { kSrgb, kBt709, kLinear, kGamma };
  Kind kind = Kind::kSrgb;
  double gamma = 1.0;  // for kGamma: light = number ^ gamma
};

// The colours a reader's numbers mean, as the file declares them: an ICC
// profile, built from the file's primaries and curve where the file gives
// those instead. Empty when the file says nothing, or says sRGB: its
// numbers are then taken as they are.
class ColourProfile {
 public:
  ColourProfile() = default;
  // An embedded ICC profile, copied; empty for none or one larger than any
  // real profile (kMaxProfileBytes).
  static ColourProfile FromIcc(ByteSpan icc);
  // A colour space given by its primaries and curve (PNG's cHRM and gAMA,
  // HEIF's nclx); empty when that is sRGB, or for numbers no colour space
  // has.
  static ColourProfile FromPrimaries(const Chromaticities& primaries, const TransferCurve& curve);
  // A colour space named by its code points as ITU-T H.273 numbers them
  // (HEIF's nclx): BT.709, BT.601, BT.2020 and the P3 primaries with the
  // sRGB, video, linear and gamma curves. Empty for sRGB and for what this
  // does not know (unspecified, PQ, HLG): the numbers are then kept.
  static ColourProfile FromCodePoints(int primaries, int transfer);

  bool Empty() const { return icc_.empty(); }
  // The profile's bytes, which also name it: two profiles with the same
  // bytes convert alike.
  ByteSpan Icc() const { return {icc_.data(), icc_.size()}; }

 private:
  std::vector<std::uint8_t> icc_;
};

// The sRGB colour space's own description.
constexpr Chromaticities kSrgbPrimaries{0.3127, 0.3290, 0.64, 0.33, 0.30, 0.60, 0.15, 0.06};

// Larger profiles are ignored: the largest a JPEG file can carry is about
// 16 MB, real ones are rarely over a few hundred kilobytes.
constexpr std::size_t kMaxProfileBytes = std::size_t{16} << 20;

}  // namespace files
