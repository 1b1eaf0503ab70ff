/*
 * Converts decoded pixels in place from an embedded ICC profile's colours to sRGB. Build reads the
 * profile with lcms: from its tone curves and colorants it fills integer tables (each curve to
 * linear light, a fixed-point matrix to sRGB's linear light, then sRGB's encoding curve), and an
 * RGB profile with lookup tables also gets two lcms transforms, which Apply prefers. A
 * process-wide cache keyed by the profile's bytes keeps the last eight results, null ones
 * included. ConvertToSrgb splits the pixels into bands that all run Apply on the one shared, const
 * transform.
 */
#include "files/SrgbConversion.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

#include <lcms2.h>

#include "imaging/ParallelBands.h"

namespace files {
namespace {

// Deleter for ProfilePtr, so a profile opened here is closed on every return from Build.
struct ProfileClose {
  void operator()(void* profile) const { cmsCloseProfile(profile); }
};
using ProfilePtr = std::unique_ptr<void, ProfileClose>;

constexpr std::int32_t kOne = SrgbTables::kOne;

// sRGB's encoding of linear light in [0, 1]: 0.002 gives 12.92 * 0.002 = 0.0258, while 0.5 gives
// about 0.735.
double SrgbEncode(double light) {
  return light <= 0.0031308 ? 12.92 * light : 1.055 * std::pow(light, 1 / 2.4) - 0.055;
}

std::int32_t ToSteps(double value, double one) { return static_cast<std::int32_t>(std::lround(value * one)); }

// A 3x3 matrix, rows first.
using Matrix = std::array<double, 9>;

// Puts the red, green and blue colorant XYZ values in the matrix's columns, so it takes linear RGB
// to connection XYZ; false when a tag is absent or any entry is not finite.
bool ReadColumns(cmsHPROFILE profile, Matrix& m) {
  const cmsTagSignature tags[3] = {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag};
  for (int c = 0; c < 3; ++c) {
    const auto* xyz = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, tags[c]));
    if (xyz == nullptr) return false;
    m[0 + c] = xyz->X;
    m[3 + c] = xyz->Y;
    m[6 + c] = xyz->Z;
  }
  return std::all_of(m.begin(), m.end(), [](double v) { return std::isfinite(v); });
}

// Inverts by cofactors over the determinant; a determinant that is not finite or below 1e-9 in
// size gives false and leaves inverse untouched.
bool Invert(const Matrix& m, Matrix& inverse) {
  const double det = m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
                     m[2] * (m[3] * m[7] - m[4] * m[6]);
  if (!std::isfinite(det) || std::fabs(det) < 1e-9) return false;
  inverse = {(m[4] * m[8] - m[5] * m[7]) / det, (m[2] * m[7] - m[1] * m[8]) / det, (m[1] * m[5] - m[2] * m[4]) / det,
             (m[5] * m[6] - m[3] * m[8]) / det, (m[0] * m[8] - m[2] * m[6]) / det, (m[2] * m[3] - m[0] * m[5]) / det,
             (m[3] * m[7] - m[4] * m[6]) / det, (m[1] * m[6] - m[0] * m[7]) / det, (m[0] * m[4] - m[1] * m[3]) / det};
  return true;
}

Matrix Multiply(const Matrix& a, const Matrix& b) {
  Matrix out{};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      for (int k = 0; k < 3; ++k) out[r * 3 + c] += a[r * 3 + k] * b[k * 3 + c];
    }
  }
  return out;
}

// From the D50 colours of the profile connection to sRGB's linear light,
// as lcms's own sRGB profile has it.
bool SrgbFromConnection(Matrix& m) {
  const ProfilePtr srgb(cmsCreate_sRGBProfile());
  Matrix columns{};
  return srgb != nullptr && ReadColumns(srgb.get(), columns) && Invert(columns, m);
}

bool HasLookupTables(cmsHPROFILE profile) {
  for (cmsTagSignature tag : {cmsSigAToB0Tag, cmsSigAToB1Tag, cmsSigAToB2Tag, cmsSigDToB0Tag, cmsSigDToB1Tag,
                              cmsSigDToB2Tag}) {
    if (cmsIsTag(profile, tag)) return true;
  }
  return false;
}

// A few thousand colours spread over the cube, every grey among them.
std::vector<std::uint8_t> ProbeColours() {
  // Every step of 17 from 0 to 255 on each axis (16 values, 4096 colours), then all 256 greys,
  // each as an opaque red-first pixel.
  std::vector<std::uint8_t> probe;
  for (int r = 0; r < 256; r += 17) {
    for (int g = 0; g < 256; g += 17) {
      for (int b = 0; b < 256; b += 17) probe.insert(probe.end(), {std::uint8_t(r), std::uint8_t(g), std::uint8_t(b), 255});
    }
  }
  for (int v = 0; v < 256; ++v) probe.insert(probe.end(), {std::uint8_t(v), std::uint8_t(v), std::uint8_t(v), 255});
  return probe;
}

}  // namespace

SrgbTransform::~SrgbTransform() {
  if (lcms_ != nullptr) cmsDeleteTransform(lcms_);
  if (lcmsBgra_ != nullptr) cmsDeleteTransform(lcmsBgra_);
}

std::shared_ptr<const SrgbTransform> SrgbTransform::Build(ByteSpan icc) {
  if (icc.size() == 0) return nullptr;
  const ProfilePtr profile(cmsOpenProfileFromMem(icc.data(), static_cast<cmsUInt32Number>(icc.size())));
  if (profile == nullptr) return nullptr;
  const cmsColorSpaceSignature space = cmsGetColorSpace(profile.get());
  const cmsProfileClassSignature kind = cmsGetDeviceClass(profile.get());
  // Only RGB or grey profiles go on; a device link, abstract or named-colour profile gives
  // nullptr.
  if ((space != cmsSigRgbData && space != cmsSigGrayData) || kind == cmsSigLinkClass ||
      kind == cmsSigAbstractClass || kind == cmsSigNamedColorClass) {
    return nullptr;
  }
  // Plain new, since make_shared cannot reach the private constructor.
  std::shared_ptr<SrgbTransform> transform(new SrgbTransform());

  // The curves and the matrix, where the profile has them: a grey profile's
  // one curve serves the three channels, which a grey picture holds alike.
  Matrix columns{1, 0, 0, 0, 1, 0, 0, 0, 1};
  const cmsTagSignature curveTags[3] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};
  // A grey profile keeps the identity matrix; an RGB one lacking a colorant is not shaped and can
  // only go to lcms.
  bool shaped = space == cmsSigGrayData || ReadColumns(profile.get(), columns);
  for (int c = 0; c < 3 && shaped; ++c) {
    const auto* curve = static_cast<const cmsToneCurve*>(
        cmsReadTag(profile.get(), space == cmsSigGrayData ? cmsSigGrayTRCTag : curveTags[c]));
    shaped = curve != nullptr;
    for (int v = 0; v < 256 && shaped; ++v) {
      // Each of the 256 input numbers is evaluated on the curve and clamped to [0, 1], so the
      // tables hold 0 to kOne.
      const double light = std::clamp<double>(cmsEvalToneCurveFloat(curve, static_cast<cmsFloat32Number>(v / 255.0)), 0, 1);
      transform->tables_.linear[c][v] = ToSteps(light, kOne);
    }
  }
  Matrix toSrgb{};
  if (space == cmsSigRgbData && shaped) {
    Matrix fromConnection{};
    shaped = SrgbFromConnection(fromConnection);
    // The profile's linear RGB goes to connection XYZ through columns, then to sRGB's linear
    // light.
    toSrgb = Multiply(fromConnection, columns);
  } else {
    toSrgb = columns;
  }
  // A coefficient that is not finite or exceeds kLargestCoefficient in size leaves the tables
  // unused.
  shaped = shaped && std::all_of(toSrgb.begin(), toSrgb.end(), [](double v) {
             return std::isfinite(v) && std::fabs(v) <= SrgbTables::kLargestCoefficient;
           });
  if (shaped) {
    SrgbTables& tables = transform->tables_;
    for (int i = 0; i < 9; ++i) tables.matrix[i] = ToSteps(toSrgb[i], 1 << SrgbTables::kMatrixBits);
    for (int i = 0; i <= kOne; ++i) {
      tables.encode[i] = static_cast<std::uint8_t>(std::lround(255 * SrgbEncode(static_cast<double>(i) / kOne)));
    }
    tables.PrepareVectorTables();
    // sRGB under another name (cameras embed it) changes no colour: skip it.
    std::vector<std::uint8_t> probe = ProbeColours();
    const std::vector<std::uint8_t> before = probe;
    // Red first (0), as ProbeColours lays the bytes out; if all 4352 pixels come back unchanged,
    // nullptr is returned, even for a profile that also has lookup tables.
    tables.Apply(probe.data(), probe.size() / 4, 0);
    if (probe == before) return nullptr;
  }
  // A grey profile, or an RGB one without lookup tables, stands or falls by the tables; an RGB one
  // with them goes on to lcms even when shaped.
  if (!HasLookupTables(profile.get()) || space != cmsSigRgbData) return shaped ? transform : nullptr;

  // Lookup tables: lcms's transform, which keeps no state between calls
  // (no cache), so that both cores may run it at once.
  const ProfilePtr srgb(cmsCreate_sRGBProfile());
  if (srgb == nullptr) return nullptr;
  // Without a cache, several bands may run one transform at once; COPY_ALPHA carries the fourth
  // byte through.
  constexpr cmsUInt32Number kFlags = cmsFLAGS_NOCACHE | cmsFLAGS_COPY_ALPHA;
  transform->lcms_ =
      cmsCreateTransform(profile.get(), TYPE_RGBA_8, srgb.get(), TYPE_RGBA_8, INTENT_PERCEPTUAL, kFlags);
  transform->lcmsBgra_ =
      cmsCreateTransform(profile.get(), TYPE_BGRA_8, srgb.get(), TYPE_BGRA_8, INTENT_PERCEPTUAL, kFlags);
  if (transform->lcms_ == nullptr || transform->lcmsBgra_ == nullptr) return nullptr;
  return transform;
}

void SrgbTransform::Apply(std::uint8_t* pixels, std::size_t count, PixelOrder order) const {
  if (lcms_ == nullptr) {
    tables_.Apply(pixels, count, order == PixelOrder::kRgba ? 0 : 2);
    return;
  }
  void* lcms = order == PixelOrder::kRgba ? lcms_ : lcmsBgra_;
  // Chunks of 2^20 pixels keep each count within cmsUInt32Number.
  constexpr std::size_t kChunk = std::size_t{1} << 20;  // lcms counts pixels in 32 bits
  for (std::size_t done = 0; done < count; done += kChunk) {
    const auto n = static_cast<cmsUInt32Number>(std::min(kChunk, count - done));
    cmsDoTransform(lcms, pixels + done * 4, pixels + done * 4, n);
  }
}

namespace {

// A picture's profile is most often the one the picture before it had (the
// other view of a pair, the next pair of a batch): the transforms of the
// last few profiles are kept, the profiles that change nothing too. Shared
// by the threads that decode two views at once.
class TransformCache {
 public:
  // Matches the profile's full bytes under the mutex; a miss builds while still holding the lock,
  // so two threads meeting one new profile build it once.
  std::shared_ptr<const SrgbTransform> For(ByteSpan icc) {
    const std::lock_guard<std::mutex> lock(mutex_);
    for (const Entry& entry : entries_) {
      if (entry.icc.size() == icc.size() && std::equal(entry.icc.begin(), entry.icc.end(), icc.data())) {
        return entry.transform;
      }
    }
    std::shared_ptr<const SrgbTransform> transform = SrgbTransform::Build(icc);
    // Oldest out first: with eight entries, the earliest stored is dropped.
    if (entries_.size() == kKept) entries_.erase(entries_.begin());
    // The bytes are copied, so the entry outlives the caller's buffer; a nullptr result is kept
    // too, so an unusable profile is not rebuilt each time.
    entries_.push_back({std::vector<std::uint8_t>(icc.data(), icc.data() + icc.size()), transform});
    return transform;
  }

 private:
  struct Entry {
    std::vector<std::uint8_t> icc;
    std::shared_ptr<const SrgbTransform> transform;
  };
  static constexpr std::size_t kKept = 8;
  std::mutex mutex_;
  std::vector<Entry> entries_;
};

TransformCache& Cache() {
  static TransformCache cache;
  return cache;
}

}  // namespace

void ConvertToSrgb(const ColourProfile& profile, std::uint8_t* pixels, std::size_t count, PixelOrder order) {
  if (profile.Empty() || count == 0) return;
  const std::shared_ptr<const SrgbTransform> transform = Cache().For(profile.Icc());
  if (transform == nullptr) return;
  // Each band is a pixel range [begin, end), and its start in bytes is begin * 4.
  constexpr std::size_t kMinPerBand = std::size_t{1} << 16;
  imaging::ForEachBand(count, kMinPerBand, [&](std::size_t begin, std::size_t end) {
    transform->Apply(pixels + begin * 4, end - begin, order);
  });
}

}  // namespace files
