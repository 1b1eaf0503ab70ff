// The refusals' reasons on the command line name the limits the aligner
// applies, taken from its own constants.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "align/PairEstimate.h"
#include "cli/AlignmentReport.h"

namespace {

using align::PairRefusal;

std::string Figure(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

TEST(AlignmentReport, RefusalsNameTheAlignersOwnLimits) {
  const struct {
    PairRefusal refusal;
    std::string limit;
  } kCases[] = {
      {PairRefusal::TurnTooLarge, "over " + Figure(align::kLargestTurn) + " degrees"},
      {PairRefusal::ZoomOutOfRange,
       "outside " + Figure(align::kSmallestZoom) + "-" + Figure(align::kLargestZoom) + "%"},
      {PairRefusal::KeystoneTooLarge, "over " + Figure(align::kLargestKeystone) + "%"},
      {PairRefusal::ResidualTooLarge, "over " + Figure(align::kLargestResidual) + " px at the 95th percentile"},
      {PairRefusal::TooFewFeatures, "too few features"},
      // One the words do not know yet.
      {static_cast<PairRefusal>(99), "not a stereo pair"},
  };
  for (const auto& c : kCases) {
    const std::string reason = cli::WhyNotAligned(c.refusal);
    EXPECT_NE(reason.find(c.limit), std::string::npos) << reason;
    EXPECT_EQ(reason.find("{}"), std::string::npos) << reason;
  }
}

}  // namespace
