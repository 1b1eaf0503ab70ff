/*
 * Checks that res::PairReportText turns an align::PairEstimate into text and that
 * res::DecimalComma writes numbers with a decimal comma. An estimate without a refusal gives two
 * lines, the depth with its verdict and the residual's mean and 95th percentile. An estimate with
 * a refusal gives one line in their place. Two helpers build the estimates: Found sets the depth,
 * the residual and the refusal, and Keystone adds the warp's keystone values on top.
 */
#include <gtest/gtest.h>

#include <string>

#include "res/DecimalComma.h"
#include "res/PairReportText.h"

namespace {

using align::PairRefusal;

// Only the depth, the residual's mean and p95, and the refusal are set; every other field keeps
// its default.
align::PairEstimate Found(double depth, double mean, double p95, PairRefusal refusal = PairRefusal::None) {
  align::PairEstimate e;
  e.depthPercent = depth;
  e.residual.mean = mean;
  e.residual.p95 = p95;
  e.refusal = refusal;
  return e;
}

// Takes the estimate by value and returns the copy with both keystone values set, so it can wrap a
// call to Found.
align::PairEstimate Keystone(align::PairEstimate e, double vertical, double horizontal) {
  e.warp.keystoneV = vertical;
  e.warp.keystoneH = horizontal;
  return e;
}

// The depth's verdict at its bounds, decimal commas, and the refusals.
TEST(PairReportText, DepthResidualAndRefusals) {
  // The verdict is taken from the unrounded depth: 3.33 and 3.34 both print "3,3" but get
  // different verdicts. For the keystone refusals the percent shown is the larger magnitude of the
  // two values: 2.4 and -10.24 give "10,2". Refusal 99 falls back to the same line as
  // TooFewInliers.
  const struct {
    align::PairEstimate found;
    const char* text;
  } rows[] = {
      {Found(2.41, 0.43, 0.91), "Chuqurlik: 2,4% (yaxshi)\nQoldiq: 0,4 px (95%: 0,9 px)"},
      {Found(0.0, 0.0, 0.0), "Chuqurlik: 0,0% (yaxshi)\nQoldiq: 0,0 px (95%: 0,0 px)"},
      {Found(3.33, 0.2, 0.5), "Chuqurlik: 3,3% (yaxshi)\nQoldiq: 0,2 px (95%: 0,5 px)"},
      {Found(3.34, 0.2, 0.5), "Chuqurlik: 3,3% (katta)\nQoldiq: 0,2 px (95%: 0,5 px)"},
      {Found(4.0, 0.2, 0.5), "Chuqurlik: 4,0% (katta)\nQoldiq: 0,2 px (95%: 0,5 px)"},
      {Found(5.1, 1.25, 2.96), "Chuqurlik: 5,1% (juda katta: ko'rish qiyin)\nQoldiq: 1,2 px (95%: 3,0 px)"},
      {Found(2, 0, 0, PairRefusal::TooFewFeatures), "Tekislab bo'lmadi: mos nuqtalar topilmadi"},
      {Found(2, 0, 0, PairRefusal::TooFewInliers),
       "Tekislab bo'lmadi: rasmlar bitta sahnaning stereo juftligi emas"},
      {Found(2, 0, 0, PairRefusal::TurnTooLarge), "Tekislab bo'lmadi: rasmlar bitta sahnaning stereo juftligi emas"},
      {Keystone(Found(2, 0, 0, PairRefusal::KeystoneTooLarge), 2.4, -10.24),
       "Tekislab bo'lmadi: perspektiva juda katta (10,2%)"},
      {Keystone(Found(2, 0, 0, PairRefusal::KeystoneUnconfirmed), 7.64, 0.5),
       "Tekislab bo'lmadi: perspektiva tasdiqlanmadi (7,6%)"},
      {Found(2, 2.1, 4.24, PairRefusal::ResidualTooLarge), "Tekislab bo'lmadi: qoldiq juda katta (95%: 4,2 px)"},
      // A refusal the words do not know yet.
      {Found(2, 0.2, 0.5, static_cast<PairRefusal>(99)),
       "Tekislab bo'lmadi: rasmlar bitta sahnaning stereo juftligi emas"},
  };
  for (const auto& row : rows) EXPECT_EQ(res::PairReportText(row.found), row.text);
  // With at most 2 decimals, trailing zeros and a bare comma are dropped (99.0 gives "99"), and
  // -0.001 rounds to "0", never "-0".
  for (const auto& [value, text] : {std::pair{100.8, "100,8"}, {0.12, "0,12"}, {0.0, "0"}, {-0.001, "0"},
                                    {99.0, "99"}, {-1.5, "-1,5"}}) {
    EXPECT_EQ(res::DecimalComma(value, 2), text) << value;
  }
}

}  // namespace
