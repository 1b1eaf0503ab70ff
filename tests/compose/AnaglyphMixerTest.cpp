#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "compose/AnaglyphMixer.h"
#include "draw/Bitmap.h"
#include "draw/Paint.h"
#include "imaging/ChannelFilter.h"

namespace {

using compose::AnaglyphMixer;
using compose::AnaglyphMode;
using compose::MixPath;
using compose::PlacedLayer;

// The curve as IEC 61966-2-1 writes it, kept apart from the code it checks.
double Decode(int value) {
  const double v = value / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
double Encode(double l) { return l <= 0.0031308 ? 12.92 * l : 1.055 * std::pow(l, 1 / 2.4) - 0.055; }

struct Rgb {
  int r, g, b;
};
Rgb RgbOf(std::uint32_t w) { return {static_cast<int>((w >> 16) & 0xFF), static_cast<int>((w >> 8) & 0xFF), static_cast<int>(w & 0xFF)}; }
std::uint32_t WordOf(Rgb c, std::uint32_t fourth = 0) {
  return static_cast<std::uint32_t>(c.b) | (static_cast<std::uint32_t>(c.g) << 8) |
         (static_cast<std::uint32_t>(c.r) << 16) | (fourth << 24);
}
int Rounded(double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 255.0))); }

// Every mode straight from its definition, in doubles; the fourth byte is
// that of an OR blit.
std::uint32_t Reference(const compose::MixMatrices* linear, AnaglyphMode mode, std::uint32_t lw, std::uint32_t rw) {
  const Rgb l = RgbOf(lw), r = RgbOf(rw);
  Rgb out{l.r, r.g, r.b};
  if (linear != nullptr) {
    const double left[3] = {Decode(l.r), Decode(l.g), Decode(l.b)};
    const double right[3] = {Decode(r.r), Decode(r.g), Decode(r.b)};
    int channel[3];
    for (int row = 0; row < 3; ++row) {
      double light = 0;
      for (int k = 0; k < 3; ++k) light += linear->left[row][k] * left[k] + linear->right[row][k] * right[k];
      channel[row] = Rounded(255 * Encode(std::clamp(light, 0.0, 1.0)));
    }
    out = {channel[0], channel[1], channel[2]};
  } else if (mode == AnaglyphMode::HalfColour) {
    out.r = Rounded(0.299 * l.r + 0.587 * l.g + 0.114 * l.b);
  } else if (mode == AnaglyphMode::Optimised) {
    out.r = Rounded(255 * std::pow((0.7 * l.g + 0.3 * l.b) / 255, 1 / 1.5));
  }
  return WordOf(out, (lw | rw) >> 24);
}

// Each channel within `tolerance`, the fourth byte exact.
::testing::AssertionResult Near(std::uint32_t actual, std::uint32_t expected, int tolerance) {
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = static_cast<int>((actual >> shift) & 0xFF), e = static_cast<int>((expected >> shift) & 0xFF);
    if (std::abs(a - e) > (shift == 24 ? 0 : tolerance)) {
      return ::testing::AssertionFailure() << std::hex << "got 0x" << actual << ", expected 0x" << expected;
    }
  }
  return ::testing::AssertionSuccess();
}

std::vector<MixPath> PathsHere() {
  std::vector<MixPath> paths{MixPath::Portable};
  for (MixPath path : {MixPath::Avx2, MixPath::Avx512}) {
    if (AnaglyphMixer::Runs(path)) paths.push_back(path);
  }
  return paths;
}

struct BitmapDeleter {
  void operator()(draw::Bitmap* b) const { draw::DeleteBitmap(b); }
};
using OwnedBitmap = std::unique_ptr<draw::Bitmap, BitmapDeleter>;

OwnedBitmap NewBitmap(int width, int height, const std::vector<std::uint32_t>& words) {
  OwnedBitmap bitmap(draw::CreateBitmap(width, height, draw::Fill::Zeroed));
  std::copy(words.begin(), words.end(), bitmap->MutablePixels());
  return bitmap;
}

TEST(AnaglyphModeNames, EveryWordNamesItsModeAndOnlyThose) {
  struct Case {
    const char* word;
    std::optional<AnaglyphMode> mode;
  } cases[] = {
      {"colour", AnaglyphMode::Colour},       {"rangli", AnaglyphMode::Colour},
      {"half", AnaglyphMode::HalfColour},     {"yarim", AnaglyphMode::HalfColour},
      {"optimised", AnaglyphMode::Optimised}, {"optimal", AnaglyphMode::Optimised},
      {"dubois", AnaglyphMode::Dubois},       {"Dubois", std::nullopt},
      {"color", std::nullopt},                {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(compose::AnaglyphModeOfWord(c.word), c.mode) << c.word;
  const auto all = compose::AllAnaglyphModes();
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[0].mode, AnaglyphMode::Colour);
}

// Expected bytes worked out by hand from the formulas, so that a wrong
// matrix (a transposed one, a misprinted weight) shows even where the
// reference above would share the mistake.
TEST(AnaglyphMixer, PixelTablePerMode) {
  struct Case {
    AnaglyphMode mode;
    Rgb left, right, expected;
  } cases[] = {
      {AnaglyphMode::Colour, {200, 100, 50}, {10, 20, 30}, {200, 20, 30}},
      {AnaglyphMode::Colour, {10, 20, 30}, {200, 100, 50}, {10, 100, 50}},  // swapped
      {AnaglyphMode::HalfColour, {200, 100, 50}, {10, 20, 30}, {124, 20, 30}},
      {AnaglyphMode::HalfColour, {10, 20, 30}, {200, 100, 50}, {18, 100, 50}},
      {AnaglyphMode::HalfColour, {255, 0, 0}, {0, 255, 255}, {76, 255, 255}},
      {AnaglyphMode::HalfColour, {255, 255, 255}, {0, 0, 0}, {255, 0, 0}},
      {AnaglyphMode::HalfColour, {128, 128, 128}, {128, 128, 128}, {128, 128, 128}},
      {AnaglyphMode::Optimised, {200, 100, 50}, {10, 20, 30}, {123, 20, 30}},
      {AnaglyphMode::Optimised, {10, 20, 30}, {200, 100, 50}, {51, 100, 50}},
      {AnaglyphMode::Optimised, {255, 0, 0}, {0, 255, 255}, {0, 255, 255}},
      {AnaglyphMode::Optimised, {128, 128, 128}, {128, 128, 128}, {161, 128, 128}},
      {AnaglyphMode::Optimised, {40, 180, 220}, {90, 60, 30}, {211, 60, 30}},
      {AnaglyphMode::Dubois, {200, 100, 50}, {10, 20, 30}, {156, 0, 11}},
      {AnaglyphMode::Dubois, {10, 20, 30}, {200, 100, 50}, {0, 151, 0}},
      {AnaglyphMode::Dubois, {255, 255, 255}, {0, 0, 0}, {255, 0, 0}},    // red clamped at 1, the rest at 0
      {AnaglyphMode::Dubois, {0, 0, 0}, {255, 255, 255}, {0, 255, 255}},  // green and blue clamped at 1
      {AnaglyphMode::Dubois, {128, 128, 128}, {128, 128, 128}, {128, 128, 128}},
      {AnaglyphMode::Dubois, {255, 0, 0}, {0, 255, 255}, {163, 214, 255}},
      {AnaglyphMode::Dubois, {40, 180, 220}, {90, 60, 30}, {161, 58, 0}},
  };
  for (const Case& c : cases) {
    const AnaglyphMixer mixer = AnaglyphMixer::ForMode(c.mode);
    for (MixPath path : PathsHere()) {
      OwnedBitmap left = NewBitmap(1, 1, {WordOf(c.left, 0x80)});
      OwnedBitmap right = NewBitmap(1, 1, {WordOf(c.right, 0x01)});
      OwnedBitmap out = NewBitmap(1, 1, {0});
      ASSERT_TRUE(compose::MixAnaglyph(*out.get(), {left.get()}, {right.get()}, mixer, path));
      EXPECT_EQ(out->Row(0)[0], WordOf(c.expected, 0x81))
          << compose::NamesOf(c.mode).word << " " << c.left.r << "," << c.left.g << "," << c.left.b
          << " path " << static_cast<int>(path);
    }
  }
}

// Random pixels in layers of odd sizes placed partly outside an odd-sized
// output, so that runs start and end at every alignment the fast code may
// have: pixels only one layer covers see black for the other, pixels
// neither covers keep their word.
TEST(AnaglyphMixer, EveryPathFollowsTheDefinitionOverPartialCoverage) {
  constexpr std::uint32_t kUntouched = 0x5A123456u;
  std::mt19937 random(11);
  const compose::MixMatrices custom{{{{1.3, -0.2, 0.1}, {0.05, 0.4, -0.6}, {0, 0.2, 0.3}}},
                                    {{{-0.3, 0.1, 0}, {0.2, 0.9, -0.1}, {0.5, -0.4, 1.4}}}};
  struct Mixer {
    AnaglyphMode mode;
    const compose::MixMatrices* linear;
    AnaglyphMixer mixer;
  };
  const Mixer mixers[] = {
      {AnaglyphMode::Colour, nullptr, AnaglyphMixer::ForMode(AnaglyphMode::Colour)},
      {AnaglyphMode::HalfColour, nullptr, AnaglyphMixer::ForMode(AnaglyphMode::HalfColour)},
      {AnaglyphMode::Optimised, nullptr, AnaglyphMixer::ForMode(AnaglyphMode::Optimised)},
      {AnaglyphMode::Dubois, &compose::kDuboisMatrices, AnaglyphMixer::ForMode(AnaglyphMode::Dubois)},
      {AnaglyphMode::Dubois, &custom, AnaglyphMixer::InLinearLight(custom)},
  };
  struct Placement {
    int outW, outH, leftW, leftH, leftX, leftY, rightW, rightH, rightX, rightY;
  } placements[] = {
      {37, 23, 29, 17, -5, 3, 31, 19, 9, -4},  // overlapping, each sticking out
      {45, 9, 13, 9, 0, 0, 11, 9, 30, 0},      // side by side with a gap
      {40, 6, 40, 6, 0, 0, 40, 6, 0, 0},       // the same place
      {21, 5, 17, 5, 3, 0, 0, 0, 0, 0},        // no right layer at all
  };
  auto randomWords = [&](int n) {
    std::vector<std::uint32_t> words(static_cast<std::size_t>(n));
    for (std::uint32_t& w : words) w = random();
    return words;
  };
  for (const Placement& p : placements) {
    OwnedBitmap left = NewBitmap(p.leftW, p.leftH, randomWords(p.leftW * p.leftH));
    OwnedBitmap right;
    if (p.rightW > 0) right = NewBitmap(p.rightW, p.rightH, randomWords(p.rightW * p.rightH));
    for (const Mixer& m : mixers) {
      for (MixPath path : PathsHere()) {
        OwnedBitmap out =
            NewBitmap(p.outW, p.outH, std::vector<std::uint32_t>(static_cast<std::size_t>(p.outW * p.outH), kUntouched));
        ASSERT_TRUE(compose::MixAnaglyph(*out.get(), {left.get(), p.leftX, p.leftY},
                                         {right.get(), p.rightX, p.rightY}, m.mixer, path));
        auto wordOf = [](const OwnedBitmap& layer, int x, int y, bool& covered) -> std::uint32_t {
          const draw::Bitmap* b = layer.get();
          covered = b != nullptr && x >= 0 && y >= 0 && x < b->Width() && y < b->Height();
          return covered ? b->Row(y)[x] : 0;
        };
        for (int y = 0; y < p.outH; ++y) {
          for (int x = 0; x < p.outW; ++x) {
            bool inLeft = false, inRight = false;
            const std::uint32_t l = wordOf(left, x - p.leftX, y - p.leftY, inLeft);
            const std::uint32_t r = wordOf(right, x - p.rightX, y - p.rightY, inRight);
            const std::uint32_t expected = inLeft || inRight ? Reference(m.linear, m.mode, l, r) : kUntouched;
            const int tolerance = m.mode == AnaglyphMode::Colour || !(inLeft || inRight) ? 0 : 1;
            ASSERT_TRUE(Near(out->Row(y)[x], expected, tolerance))
                << compose::NamesOf(m.mode).word << (m.linear == &custom ? " custom" : "") << " path "
                << static_cast<int>(path) << " at " << x << "," << y << " output " << p.outW << "x" << p.outH;
          }
        }
      }
    }
  }
}

// The colour path gives the bytes of today's composition where both layers
// lie: the red filter on the left layer, the cyan filter on the right, the
// left copied and the right ORed over it.
TEST(AnaglyphMixer, ColourPathEqualsChannelFiltersAndOrBlit) {
  std::mt19937 random(7);
  std::vector<std::uint32_t> left(19 * 6), right(19 * 6);
  for (std::uint32_t& w : left) w = random();
  for (std::uint32_t& w : right) w = random();
  auto filtered = [](const std::vector<std::uint32_t>& words, int cyan) {
    std::vector<std::uint32_t> out(words.size());
    imaging::CChannelFilter(cyan).Process(reinterpret_cast<const imaging::Pixel32*>(words.data()), 19, 6,
                                          reinterpret_cast<imaging::Pixel32*>(out.data()), 19, 6);
    return out;
  };
  OwnedBitmap today = NewBitmap(19, 6, filtered(left, 0)), cyan = NewBitmap(19, 6, filtered(right, 1));
  ASSERT_TRUE(draw::BitBltOr(*today, 0, 0, 19, 6, *cyan, 0, 0));

  OwnedBitmap l = NewBitmap(19, 6, left), r = NewBitmap(19, 6, right), mixed = NewBitmap(19, 6, {});
  ASSERT_TRUE(compose::MixAnaglyph(*mixed, {l.get()}, {r.get()}, AnaglyphMixer::ForMode(AnaglyphMode::Colour)));
  EXPECT_TRUE(std::equal(today->Pixels(), today->Pixels() + 19 * 6, mixed->Pixels()));
}

// The save pass may mix into the bitmap of the layer that lies at the
// origin; that must equal mixing into a separate picture.
TEST(AnaglyphMixer, MixingIntoALayerAtTheOriginEqualsMixingElsewhere) {
  std::mt19937 random(5);
  std::vector<std::uint32_t> words(33 * 7), others(20 * 9);
  for (std::uint32_t& w : words) w = random();
  for (std::uint32_t& w : others) w = random();
  const AnaglyphMixer mixer = AnaglyphMixer::ForMode(AnaglyphMode::Dubois);
  for (bool originIsLeft : {true, false}) {
    OwnedBitmap atOrigin = NewBitmap(33, 7, words), other = NewBitmap(20, 9, others);
    OwnedBitmap separate = NewBitmap(33, 7, words);
    const PlacedLayer origin{atOrigin.get(), 0, 0}, placed{other.get(), 6, -2};
    const PlacedLayer left = originIsLeft ? origin : placed, right = originIsLeft ? placed : origin;
    ASSERT_TRUE(compose::MixAnaglyph(*separate.get(), left, right, mixer));
    ASSERT_TRUE(compose::MixAnaglyph(*atOrigin.get(), left, right, mixer));
    EXPECT_TRUE(std::equal(separate->Pixels(), separate->Pixels() + 33 * 7,
                           atOrigin->Pixels()));
  }
}

// Decoding and encoding undo each other: the colour matrices in linear
// light give exactly the colour mode's bytes for every stored value, on
// every path and at every position in a run.
TEST(AnaglyphMixer, ColourMatricesInLinearLightGiveBackEveryStoredValue) {
  std::vector<std::uint32_t> left(256 * 3 + 5), right(256 * 3 + 5);
  for (std::uint32_t i = 0; i < left.size(); ++i) {
    const std::uint32_t v = i % 256;
    // Each channel runs through all 256 values, in different orders.
    left[i] = (((v * 3) % 256) << 16) | (v << 8) | (255 - v);
    right[i] = (v << 16) | ((255 - v) << 8) | ((v * 7) % 256);
  }
  const AnaglyphMixer linear = AnaglyphMixer::InLinearLight(compose::kColourMatrices);
  const AnaglyphMixer colour = AnaglyphMixer::ForMode(AnaglyphMode::Colour);
  for (MixPath path : PathsHere()) {
    std::vector<std::uint32_t> viaLight(left.size()), direct(left.size());
    linear.MixRun(left.data(), right.data(), viaLight.data(), left.size(), path);
    colour.MixRun(left.data(), right.data(), direct.data(), left.size(), path);
    EXPECT_EQ(viaLight, direct) << "path " << static_cast<int>(path);
  }
}

}  // namespace
