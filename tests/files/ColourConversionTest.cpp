/*
 * Checks that pixels tagged with a colour profile are turned into sRGB numbers the way lcms itself
 * would turn them. Profiles from files, from primaries and transfer curves, and from code points
 * are built into table transforms. Each transform is run in RGBA and BGRA order, and on the wide
 * and the portable vector loops, and every run must agree. Profiles that need no change, or that
 * cannot be used, must leave the bytes as they were. Each reader is then checked end to end. A
 * file carrying an embedded profile or PNG colour chunks must draw as lcms converts the untagged
 * file. A file whose profile must be ignored must draw exactly as the untagged file.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <lcms2.h>

#include "draw/Bitmap.h"
#include "files/ColourProfile.h"
#include "files/PictureDecoder.h"
#include "files/PictureFile.h"
#include "files/SrgbConversion.h"
#include "imaging/VectorPaths.h"
#include "support/ColourFixtures.h"
#include "support/HeifFixtures.h"
#include "support/PictureFixtures.h"

namespace {

using fixtures::Bytes;

files::ByteSpan Span(const Bytes& b) { return files::ByteSpan(b.data(), b.size()); }

// Deleter for Profile, so a Profile closes its lcms handle with cmsCloseProfile when it leaves
// scope.
struct ProfileClose {
  void operator()(void* profile) const { cmsCloseProfile(profile); }
};
using Profile = std::unique_ptr<void, ProfileClose>;

// Serialises an lcms profile to ICC bytes in two calls. The first, with a null buffer, only stores
// the needed length in size. The second fills a buffer of exactly that length.
Bytes Saved(cmsHPROFILE profile) {
  cmsUInt32Number size = 0;
  cmsSaveProfileToMem(profile, nullptr, &size);
  Bytes bytes(size);
  cmsSaveProfileToMem(profile, bytes.data(), &size);
  return bytes;
}

// Primaries and white points for the profiles FromPrimaries builds. kWideD50 alone has a first
// pair that differs from the one the other three share.
constexpr files::Chromaticities kDisplayP3{0.3127, 0.3290, 0.680, 0.320, 0.265, 0.690, 0.150, 0.060};
constexpr files::Chromaticities kAdobeRgb{0.3127, 0.3290, 0.64, 0.33, 0.21, 0.71, 0.15, 0.06};
constexpr files::Chromaticities kBt2020{0.3127, 0.3290, 0.708, 0.292, 0.170, 0.797, 0.131, 0.046};
constexpr files::Chromaticities kWideD50{0.3457, 0.3585, 0.7347, 0.2653, 0.1596, 0.8404, 0.0366, 0.0001};

// Copies a ColourProfile's ICC bytes into a vector, so they can go to the lcms fixtures or back
// through FromIcc.
Bytes BytesOf(const files::ColourProfile& profile) {
  return Bytes(profile.Icc().data(), profile.Icc().data() + profile.Icc().size());
}

Bytes Icc(const files::Chromaticities& p, const files::TransferCurve& curve) {
  return BytesOf(files::ColourProfile::FromPrimaries(p, curve));
}

Bytes DisplayP3() { return fixtures::DisplayP3Profile(); }
Bytes Srgb() { return fixtures::SrgbProfile(); }

// Builds RGBA test pixels: a cube of channel values 0, step, 2*step and so on up to 255, with
// alpha 77, then a 256-step grey ramp with alpha 200. For step 15 the cube is 18*18*18 = 5832
// pixels, followed by 256 greys.
std::vector<std::uint8_t> Cube(int step) {
  std::vector<std::uint8_t> rgba;
  for (int r = 0; r < 256; r += step) {
    for (int g = 0; g < 256; g += step) {
      for (int b = 0; b < 256; b += step) rgba.insert(rgba.end(), {std::uint8_t(r), std::uint8_t(g), std::uint8_t(b), 77});
    }
  }
  for (int v = 0; v < 256; ++v) rgba.insert(rgba.end(), {std::uint8_t(v), std::uint8_t(v), std::uint8_t(v), 200});
  return rgba;
}

// Largest absolute difference between matching bytes, alpha included. Only a's size bounds the
// loop, so b must be at least as long as a.
int LargestDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  int largest = 0;
  for (std::size_t i = 0; i < a.size(); ++i) largest = std::max(largest, std::abs(int{a[i]} - int{b[i]}));
  return largest;
}

// Exchanges bytes 0 and 2 of each 4-byte pixel, turning RGBA into BGRA and back again. The size
// must be a multiple of 4.
void Swap(std::vector<std::uint8_t>& pixels) {
  for (std::size_t i = 0; i < pixels.size(); i += 4) std::swap(pixels[i], pixels[i + 2]);
}

// Each profile must build into a table transform that matches lcms within 1. It must give
// identical bytes in RGBA and BGRA order, and the same bytes on the wide and the portable vector
// loops.
TEST(SrgbConversion, TablesGiveLcmsOwnTransformInEitherOrder) {
  cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
  const Profile grey(cmsCreateGrayProfile(cmsD50_xyY(), gamma));  // keeps a copy of the curve
  cmsFreeToneCurve(gamma);
  const struct {
    const char* name;
    Bytes icc;
    bool greysOnly;
  } cases[] = {
      {"Display P3", DisplayP3(), false},
      {"Display P3 by its code points", BytesOf(files::ColourProfile::FromCodePoints(12, 13)), false},
      {"Adobe RGB, gamma 2.2", Icc(kAdobeRgb, {files::TransferCurve::Kind::kGamma, 2.2}), false},
      {"BT.2020, linear", Icc(kBt2020, {files::TransferCurve::Kind::kLinear, 1}), false},
      {"BT.2020, video curve", Icc(kBt2020, {files::TransferCurve::Kind::kBt709, 1}), false},
      {"wide, D50, gamma 1.8", Icc(kWideD50, {files::TransferCurve::Kind::kGamma, 1.8}), false},
      {"grey, gamma 2.2", Saved(grey.get()), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::shared_ptr<const files::SrgbTransform> transform = files::SrgbTransform::Build(Span(c.icc));
    ASSERT_NE(transform, nullptr);
    EXPECT_TRUE(transform->OnTables());
    std::vector<std::uint8_t> input = Cube(15);
    // A grey profile is compared only on the ramp. Erasing all but the last 256 pixels keeps just
    // the pixels whose three channels are equal.
    if (c.greysOnly) input.erase(input.begin(), input.end() - 256 * 4);
    // The reference result: the fixture converts the same numbers from this profile to sRGB with
    // lcms.
    const std::vector<std::uint8_t> expected = fixtures::ConvertNumbers(c.icc, Srgb(), input);

    std::vector<std::uint8_t> rgba = input;
    files::ConvertToSrgb(files::ColourProfile::FromIcc(Span(c.icc)), rgba.data(), rgba.size() / 4,
                         files::PixelOrder::kRgba);
    EXPECT_LE(LargestDifference(rgba, expected), 1);

    std::vector<std::uint8_t> bgra = input;
    Swap(bgra);
    // Running the built transform directly in BGRA order and swapping back must give exactly the
    // bytes ConvertToSrgb gave in RGBA order.
    transform->Apply(bgra.data(), bgra.size() / 4, files::PixelOrder::kBgra);
    Swap(bgra);
    EXPECT_EQ(bgra, rgba);

    // The vector loops give the plain loop's numbers, in either order; an
    // odd count leaves a tail.
    const std::vector<std::uint8_t> many = Cube(3);
    // Cube(3) has 86*86*86 + 256 = 636312 pixels. Leaving out 5 gives 636307, an odd count, so the
    // vector loop cannot cover every pixel and a tail remains.
    const std::size_t count = many.size() / 4 - 5;
    for (const files::PixelOrder order : {files::PixelOrder::kRgba, files::PixelOrder::kBgra}) {
      std::vector<std::uint8_t> wide = many, plain = many;
      transform->Apply(wide.data(), count, order);
      // The limit is global state. The first Apply runs with Wide512 allowed and this one on the
      // portable loop only, and Wide512 is restored before the next pixel order or case.
      imaging::LimitVectorLoops(imaging::VectorLoops::Portable);
      transform->Apply(plain.data(), count, order);
      imaging::LimitVectorLoops(imaging::VectorLoops::Wide512);
      EXPECT_EQ(wide, plain);
    }
  }
}

// Profiles that are absent, unreadable, already sRGB, neither RGB nor grey, or given by code
// points that need no conversion must leave every byte as it was, alpha included.
TEST(SrgbConversion, ProfilesThatChangeNothingLeaveEveryNumber) {
  const Bytes p3 = DisplayP3();
  Bytes scrambled = p3;
  // The first 128 bytes, the length of an ICC header, stay intact. Every third byte after them is
  // changed, so the header may still look sound while the body does not.
  for (std::size_t i = 128; i < scrambled.size(); i += 3) scrambled[i] ^= 0x5A;
  const Profile lab(cmsCreateLab4Profile(nullptr));
  const struct {
    const char* name;
    files::ColourProfile profile;
  } cases[] = {
      {"none", {}},
      {"sRGB as lcms writes it", files::ColourProfile::FromIcc(Span(Srgb()))},
      {"sRGB by its primaries", files::ColourProfile::FromPrimaries(files::kSrgbPrimaries, {})},
      {"not a profile", files::ColourProfile::FromIcc(Span(Bytes(600, 0x41)))},
      {"cut short", files::ColourProfile::FromIcc(files::ByteSpan(p3.data(), p3.size() / 2))},
      {"scrambled", files::ColourProfile::FromIcc(Span(scrambled))},
      {"not of RGB or grey", files::ColourProfile::FromIcc(Span(Saved(lab.get())))},
      {"no colours at all", files::ColourProfile::FromPrimaries({0.3, 0.3, 0.6, 0, 0.3, 0.6, 0.1, 0.1}, {})},
      {"code points of sRGB", files::ColourProfile::FromCodePoints(1, 13)},
      {"code points unspecified", files::ColourProfile::FromCodePoints(2, 2)},
      {"code points of PQ", files::ColourProfile::FromCodePoints(9, 16)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Cube(51) holds 6*6*6 + 256 = 472 pixels, the cube's corners and the whole grey ramp.
    std::vector<std::uint8_t> pixels = Cube(51);
    const std::vector<std::uint8_t> before = pixels;
    files::ConvertToSrgb(c.profile, pixels.data(), pixels.size() / 4, files::PixelOrder::kBgra);
    EXPECT_EQ(pixels, before);
  }
}

// ------------------------------------------------------------ the readers

// A chart of colours within sRGB, saturated ones among them, and what it
// is in another colour space's numbers.
constexpr int kSide = 16;
// Picks one of 14 colours for each 4x4 block of the 16x16 chart. For x = 5, y = 9 the index is
// 9/4*4 + 5/4 = 8 + 1 = 9, so 0x102030. There are 16 blocks, so blocks 14 and 15 wrap round to
// colours 0 and 1.
std::uint32_t Chart(int x, int y) {
  static const std::uint32_t colours[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF, 0xFF00FF, 0xE02020,
                                          0x20A040, 0x808080, 0x102030, 0xF0E0D0, 0x000000, 0xFFFFFF, 0x4060C0};
  return colours[(y / 4 * 4 + x / 4) % std::size(colours)];
}

// Puts alpha in the top byte of each chart word and has the fixture give the chart in the numbers
// of the colour space that icc describes.
std::function<std::uint32_t(int, int)> InSpace(const Bytes& icc, std::uint32_t alpha) {
  return fixtures::InProfile([alpha](int x, int y) { return alpha << 24 | Chart(x, y); }, icc, kSide, kSide);
}

// Compares only the low three bytes of each word, so whatever the top byte holds never counts.
int LargestDifference(const draw::Bitmap& shown, const std::function<std::uint32_t(int, int)>& expected) {
  int largest = 0;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const std::uint32_t a = shown.Row(y)[x], b = expected(x, y);
      for (int shift : {0, 8, 16}) {
        largest = std::max(largest, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
      }
    }
  }
  return largest;
}

// The untagged file's picture as lcms converts its numbers, drawn over
// white.
draw::OwnedBitmap ConvertedByLcms(const Bytes& untagged, const Bytes& icc) {
  // Each decoded pixel is taken as 4 bytes. The numbers are converted from icc to sRGB by lcms and
  // copied back into the picture before it is rasterised over white.
  const files::DecodedPicturePtr picture = files::DecodePicture(Span(untagged), files::ReaderScope::kEveryReader);
  EXPECT_NE(picture, nullptr);
  std::vector<std::uint8_t> numbers(picture->Pixels(), picture->Pixels() + picture->PixelCount() * 4);
  numbers = fixtures::ConvertNumbers(icc, Srgb(), numbers);
  std::copy(numbers.begin(), numbers.end(), picture->Pixels());
  return draw::OwnedBitmap(files::RasterizePicture(picture.get(), 0xFFFFFF));
}

// The returned function holds a reference to bitmap, so it must only be called while that bitmap
// lives.
std::function<std::uint32_t(int, int)> WordsOf(const draw::Bitmap& bitmap) {
  return [&bitmap](int x, int y) { return bitmap.Row(y)[x]; };
}

// Each tagged file must draw within 1 of what lcms makes of the untagged file's numbers. Drawing
// through the decoded picture and decoding straight over the background must agree exactly.
TEST(SrgbConversion, EveryReaderGivesTheSrgbColoursOfItsProfilesNumbers) {
  const Bytes p3 = DisplayP3();
  const auto opaque = InSpace(p3, 255);
  // PNG's primaries and gamma: the numbers of that colour space.
  const Bytes gamma = Icc(kDisplayP3, {files::TransferCurve::Kind::kGamma, 2.2});
  Bytes chrm;
  // cHRM stores each coordinate times 100000 as a big-endian 32-bit number. For example, 0.3127
  // becomes 31270, stored as the bytes 0, 0, 0x7A, 0x26.
  for (double v : {0.3127, 0.3290, 0.680, 0.320, 0.265, 0.690, 0.150, 0.060}) {
    const auto n = static_cast<std::uint32_t>(v * 100000 + 0.5);
    chrm.insert(chrm.end(), {std::uint8_t(n >> 24), std::uint8_t(n >> 16), std::uint8_t(n >> 8), std::uint8_t(n)});
  }
  const Bytes gama = {0, 0, 0xB1, 0x8F};  // 45455: 1/2.2
  const Bytes gammaPng = fixtures::MakePng(kSide, kSide, InSpace(gamma, 255));
  fixtures::JpegOptions quality;
  quality.quality = 100;
  const Bytes jpeg = fixtures::MakeJpeg(kSide, kSide, opaque, quality);
  const Bytes png = fixtures::MakePng(kSide, kSide, opaque);
  const Bytes halfPng = fixtures::MakePng(kSide, kSide, InSpace(p3, 128));
  const Bytes tiff = fixtures::MakeTiff(kSide, kSide, opaque);
  const Bytes webp = fixtures::MakeWebp(kSide, kSide, opaque);
  std::vector<std::uint32_t> ids;
  fixtures::HeifPicture heifPicture{kSide, kSide, opaque};
  const Bytes heif = fixtures::MakeHeif({heifPicture}, ids, 0, 100);
  heifPicture.icc = p3;
  const Bytes taggedHeif = fixtures::MakeHeif({heifPicture}, ids, 0, 100);
  const struct {
    const char* name;
    Bytes untagged, tagged, icc;
    // How far from the chart the colours may be, for the numbers' 8 bits
    // (and the JPEG's loss).
    int fromChart;
  } cases[] = {
      {"JPEG", jpeg, fixtures::WithJpegProfile(jpeg, p3), p3, 4},
      {"JPEG, chunks out of order", jpeg, fixtures::WithJpegProfile(jpeg, p3, 100, {3, 0, 2, 1, 5, 4}), p3, 4},
      {"PNG iCCP", png, fixtures::WithPngChunk(png, "iCCP", fixtures::PngIccChunk(p3)), p3, 3},
      {"PNG iCCP, half transparent", halfPng, fixtures::WithPngChunk(halfPng, "iCCP", fixtures::PngIccChunk(p3)), p3,
       -1},
      {"PNG cHRM and gAMA", gammaPng, fixtures::WithPngChunk(fixtures::WithPngChunk(gammaPng, "gAMA", gama), "cHRM", chrm),
       gamma, 3},
      {"TIFF", tiff, fixtures::MakeTiff(kSide, kSide, opaque, {}, p3), p3, 3},
      {"WebP", webp, fixtures::WithWebpProfile(webp, p3), p3, 3},
      {"HEIF", heif, taggedHeif, p3, -1},
  };
  // The out-of-order JPEG case lists six pieces, 0 to 5. That layout holds only while the profile
  // is over 500 and at most 600 bytes long.
  ASSERT_GT(p3.size(), 500u) << "the chunks above need six";
  ASSERT_LE(p3.size(), 600u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const draw::OwnedBitmap expected = ConvertedByLcms(c.untagged, c.icc);
    // Through the decoded picture and straight into the bitmap.
    const files::DecodedPicturePtr picture = files::DecodePicture(Span(c.tagged), files::ReaderScope::kEveryReader);
    const draw::OwnedBitmap drawn(files::RasterizePicture(picture.get(), 0xFFFFFF));
    const draw::OwnedBitmap direct(
        files::DecodeOverBackground(Span(c.tagged), 0xFFFFFF, files::ReaderScope::kEveryReader));
    ASSERT_NE(drawn, nullptr);
    ASSERT_NE(direct, nullptr);
    EXPECT_LE(LargestDifference(*drawn, WordsOf(*expected)), 1);
    EXPECT_EQ(LargestDifference(*direct, WordsOf(*drawn)), 0);
    // A fromChart of -1 skips the chart check. The half-transparent PNG, for one, is drawn over
    // white, so its colours are not the opaque chart's.
    if (c.fromChart >= 0) {
      EXPECT_LE(LargestDifference(*drawn, Chart), c.fromChart);
    }
  }
}

// Each tagged file here carries a profile the readers must not apply: one with a piece missing,
// sRGB itself, a gamma with no primaries, or a profile cut short. Each must therefore draw exactly
// as its untagged file.
TEST(SrgbConversion, AFileWithAProfileNoUseKeepsItsNumbers) {
  const Bytes p3 = DisplayP3();
  const Bytes plain = fixtures::MakePng(kSide, kSide, Chart);
  const Bytes jpeg = fixtures::MakeJpeg(kSide, kSide, Chart);
  const struct {
    const char* name;
    Bytes plain, tagged;
  } cases[] = {
      {"JPEG, a chunk missing", jpeg, fixtures::WithJpegProfile(jpeg, p3, 100, {0, 1, 2, 4, 5})},
      {"JPEG, sRGB", jpeg, fixtures::WithJpegProfile(jpeg, Srgb())},
      {"PNG, sRGB chunk", plain, fixtures::WithPngChunk(plain, "sRGB", {0})},
      {"PNG, a gamma alone", plain, fixtures::WithPngChunk(plain, "gAMA", {0, 0, 0xB1, 0x8F})},
      {"PNG, a profile cut short",
       plain, fixtures::WithPngChunk(plain, "iCCP", fixtures::PngIccChunk(Bytes(p3.begin(), p3.begin() + 300)))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const draw::OwnedBitmap expected(files::DecodeOverBackground(Span(c.plain), 0xFFFFFF, files::ReaderScope::kEveryReader));
    const draw::OwnedBitmap shown(files::DecodeOverBackground(Span(c.tagged), 0xFFFFFF, files::ReaderScope::kEveryReader));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(LargestDifference(*shown, WordsOf(*expected)), 0);
  }
}

}  // namespace
