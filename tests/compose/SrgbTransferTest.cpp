#include <gtest/gtest.h>

#include <cmath>

#include "compose/SrgbTransfer.h"

namespace {

double Decode(double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }
double Encode(double l) { return l <= 0.0031308 ? 12.92 * l : 1.055 * std::pow(l, 1 / 2.4) - 0.055; }

TEST(SrgbTransfer, DecodeTableFollowsTheCurveAtEveryValue) {
  for (int v = 0; v < 256; ++v) {
    const double expected = Decode(v / 255.0);
    EXPECT_NEAR(compose::SrgbToLinear(v / 255.0), expected, 1e-15) << v;
    EXPECT_NEAR(compose::LinearOfByte()[v], expected, 1e-7 * expected) << v;
  }
}

TEST(SrgbTransfer, EncodingGivesBackEveryStoredValueAndStaysWithinOneEverywhere) {
  for (int v = 0; v < 256; ++v) {
    EXPECT_EQ(compose::ByteOfLinear(compose::LinearOfByte()[v]), v);
    EXPECT_NEAR(255 * compose::LinearToSrgb(Decode(v / 255.0)), v, 1e-9);
  }
  // Dense in the dark, where the curve is steepest, and across the rest.
  for (int i = 0; i <= 200000; ++i) {
    const double l = i < 100000 ? i * 0.0001 / 1000 : (i - 100000) / 100000.0;
    const long expected = std::lround(255 * Encode(l));
    EXPECT_LE(std::abs(compose::ByteOfLinear(static_cast<float>(l)) - expected), 1) << l;
  }
  EXPECT_EQ(compose::ByteOfLinear(-0.5f), 0);
  EXPECT_EQ(compose::ByteOfLinear(7.0f), 255);
}

}  // namespace
