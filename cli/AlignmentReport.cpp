#include "cli/AlignmentReport.h"

#include <cmath>
#include <cstdio>
#include <iterator>
#include <string_view>

namespace cli {
namespace {

// printf's %f with the C library's own point: the command line never sets
// a locale, so the separator is always a point.
std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string s = text;
  if (s.starts_with('-') && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);  // no "-0.00"
  return s;
}

// Up to three decimals, trailing zeros dropped.
std::string Degrees(double angle) {
  std::string degrees = Fixed(angle, 3);
  while (degrees.back() == '0') degrees.pop_back();
  if (degrees.back() == '.') degrees.pop_back();
  return degrees;
}

struct RefusalName {
  align::PairRefusal refusal;
  std::string_view word;    // in the JSON report
  std::string_view reason;  // on the command line
};

constexpr RefusalName kRefusals[] = {
    {align::PairRefusal::None, "none", "aligned"},
    {align::PairRefusal::MissingPicture, "missing-picture", "a picture has no pixels"},
    {align::PairRefusal::NoMemory, "no-memory", "out of memory"},
    {align::PairRefusal::TooFewFeatures, "too-few-features", "too few features (a flat picture)"},
    {align::PairRefusal::TooFewInliers, "too-few-inliers",
     "too few matching points agree (two different scenes, or not a stereo pair)"},
    {align::PairRefusal::TurnTooLarge, "turn-too-large", "the turn it needs is over 10 degrees (not a stereo pair)"},
    {align::PairRefusal::ZoomOutOfRange, "zoom-out-of-range",
     "the zoom it needs is outside 90-110% (not a stereo pair)"},
    {align::PairRefusal::KeystoneTooLarge, "keystone-too-large",
     "the keystone it needs is over 20% (not a stereo pair, or a near subject seen through distorting lenses)"},
    {align::PairRefusal::KeystoneUnconfirmed, "keystone-unconfirmed",
     "the keystone it needs is over 5% and the residual measured by area does not confirm it"},
    {align::PairRefusal::ResidualTooLarge, "residual-too-large",
     "the vertical disparity left is over 3 px at the 95th percentile"},
};

const RefusalName& NameOf(align::PairRefusal refusal) {
  for (const RefusalName& r : kRefusals) {
    if (r.refusal == refusal) return r;
  }
  return kRefusals[0];
}

std::string Point(const align::DepthPoint& p) {
  return "{\"x\": " + Fixed(p.x, 1) + ", \"y\": " + Fixed(p.y, 1) + ", \"parallax\": " + Fixed(p.parallax, 2) + "}";
}

}  // namespace

std::string AlignmentLine(const align::PairEstimate& found) {
  const imaging::Warp& w = found.warp;
  return "shift " + std::to_string(found.shiftX) + "," + std::to_string(found.shiftY) + " angle " +
         Degrees(w.angle) + " zoom " + Fixed(w.zoom, 2) + "% keystone " + Fixed(w.keystoneV, 2) + "%," +
         Fixed(w.keystoneH, 2) + "% depth " + Fixed(found.depthPercent, 2) + "% residual " +
         Fixed(found.residual.mean, 2) + " px p95 " + Fixed(found.residual.p95, 2) + " px";
}

std::string WhyNotAligned(align::PairRefusal refusal) { return std::string(NameOf(refusal).reason); }

std::string AlignmentReportJson(const align::PairEstimate& found) {
  const align::VerticalResidual& r = found.residual;
  static constexpr const char* kCorners[] = {"topLeft", "topRight", "bottomLeft", "bottomRight"};
  std::string corners;
  for (std::size_t i = 0; i < std::size(kCorners); ++i) {
    corners += std::string(i == 0 ? "" : ", ") + "\"" + kCorners[i] + "\": {\"mean\": " + Fixed(r.corner[i], 3) +
               ", \"matches\": " + std::to_string(r.cornerMatches[i]) + "}";
  }
  const imaging::Warp& w = found.warp;
  return "{\n"
         "  \"verdict\": \"" + std::string(found.Aligned() ? "aligned" : "refused") + "\",\n"
         "  \"refusal\": \"" + std::string(NameOf(found.refusal).word) + "\",\n"
         "  \"shiftX\": " + std::to_string(found.shiftX) + ",\n"
         "  \"shiftY\": " + std::to_string(found.shiftY) + ",\n"
         "  \"angle\": " + Fixed(w.angle, 4) + ",\n"
         "  \"zoom\": " + Fixed(w.zoom, 4) + ",\n"
         "  \"keystoneV\": " + Fixed(w.keystoneV, 4) + ",\n"
         "  \"keystoneH\": " + Fixed(w.keystoneH, 4) + ",\n"
         "  \"offsetY\": " + Fixed(w.offsetY, 3) + ",\n"
         "  \"depthPercent\": " + Fixed(found.depthPercent, 3) + ",\n"
         "  \"denseDepth\": " + (found.denseDepth ? "true" : "false") + ",\n"
         "  \"nearest\": " + Point(found.nearest) + ",\n"
         "  \"farthest\": " + Point(found.farthest) + ",\n"
         "  \"residual\": {\"mean\": " + Fixed(r.mean, 3) + ", \"p95\": " + Fixed(r.p95, 3) +
         ", \"worstCorner\": " + Fixed(r.worstCorner, 3) + ", \"corners\": {" + corners + "}},\n"
         "  \"matches\": " + std::to_string(found.matches) + ",\n"
         "  \"inliers\": " + std::to_string(found.inliers) + "\n"
         "}\n";
}

}  // namespace cli
