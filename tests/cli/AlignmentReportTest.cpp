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

// The --auto line names the lens term only when one was fitted, after the
// keystone; otherwise it is the line it always was.
TEST(AlignmentReport, TheLineNamesALensTermOnlyWhenFitted) {
  const struct {
    double lens;
    const char* line;
  } kCases[] = {
      {0.0, "shift -12,3 angle 0.5 zoom 100.40% keystone 0.25%,-1.00% depth 4.50% residual 0.20 px p95 0.61 px"},
      {-3.6, "shift -12,3 angle 0.5 zoom 100.40% keystone 0.25%,-1.00% lens -3.60% depth 4.50% residual 0.20 px "
             "p95 0.61 px"},
      {0.1, "shift -12,3 angle 0.5 zoom 100.40% keystone 0.25%,-1.00% lens 0.10% depth 4.50% residual 0.20 px "
            "p95 0.61 px"},
  };
  for (const auto& c : kCases) {
    align::PairEstimate found;
    found.shiftX = -12;
    found.shiftY = 3;
    found.warp.angle = 0.5;
    found.warp.zoom = 100.4;
    found.warp.keystoneV = 0.25;
    found.warp.keystoneH = -1.0;
    found.warp.lens = c.lens;
    found.depthPercent = 4.5;
    found.residual.mean = 0.2;
    found.residual.p95 = 0.61;
    EXPECT_EQ(cli::AlignmentLine(found), c.line);
  }
}

}  // namespace
