/*
 * Turns an alignment estimate into text for the command line (a one-line summary and a refusal
 * reason) and into a JSON report, and reads such a report back into a geometry. Every decimal goes
 * through Fixed, so the separator is a point and a value that rounds to zero loses its minus sign.
 * Refusal words and reasons come from the one table kRefusals, whose "{}" placeholder
 * WhyNotAligned fills from the aligner's limit constants. GeometryOfReport finds keys by their
 * text, so it depends on AlignmentReportJson keeping these top-level names and writing no nested
 * key of the same name.
 */
#include "cli/AlignmentReport.h"

#include <charconv>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string_view>

#include "align/AlignedGeometry.h"

namespace cli {
namespace {

// printf's %f with the C library's own point: the command line never sets
// a locale, so the separator is always a point.
std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string s = text;
  // A value that rounds to zero, such as -0.001 at two decimals giving "-0.00", holds only '-',
  // '0' and '.', so the sign is dropped and it reads "0.00"; "-0.01" keeps its sign.
  if (s.starts_with('-') && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);  // no "-0.00"
  return s;
}

// Up to three decimals, trailing zeros dropped.
std::string Trimmed(double value) {
  // With three decimals a finite value always has a point, so the zero-stripping below stops at
  // the point or a nonzero digit: 1.500 gives "1.5", and 2.000 gives "2." and then "2".
  std::string digits = Fixed(value, 3);
  while (digits.back() == '0') digits.pop_back();
  if (digits.back() == '.') digits.pop_back();
  return digits;
}

// One row of the refusal table: the enum value, its JSON word, its command-line reason and the
// limit filled into that reason.
struct RefusalName {
  align::PairRefusal refusal;
  std::string_view word;  // in the JSON report
  // On the command line; a limit the aligner applies is written where
  // "{}" stands, from the aligner's own constant.
  std::string_view reason;
  // Left at 0 for rows with no placeholder. The zoom row has a placeholder but no limit because
  // WhyNotAligned builds a range for it.
  double limit = 0.0;
};

constexpr RefusalName kRefusals[] = {
    {align::PairRefusal::None, "none", "aligned"},
    {align::PairRefusal::MissingPicture, "missing-picture", "a picture has no pixels"},
    {align::PairRefusal::NoMemory, "no-memory", "out of memory"},
    {align::PairRefusal::TooFewFeatures, "too-few-features", "too few features (a flat picture)"},
    {align::PairRefusal::TooFewInliers, "too-few-inliers",
     "too few matching points agree (two different scenes, or not a stereo pair)"},
    {align::PairRefusal::TurnTooLarge, "turn-too-large", "the turn it needs is over {} degrees (not a stereo pair)",
     align::kLargestTurn},
    {align::PairRefusal::ZoomOutOfRange, "zoom-out-of-range", "the zoom it needs is outside {}% (not a stereo pair)"},
    {align::PairRefusal::KeystoneTooLarge, "keystone-too-large",
     "the keystone it needs is over {}% (not a stereo pair, or a near subject seen through distorting lenses)",
     align::kLargestKeystone},
    {align::PairRefusal::KeystoneUnconfirmed, "keystone-unconfirmed",
     "the keystone it needs is over {}% and the residual measured by area does not confirm it",
     align::kLargestPlainKeystone},
    {align::PairRefusal::ResidualTooLarge, "residual-too-large",
     "the vertical disparity left is over {} px at the 95th percentile", align::kLargestResidual},
};

// A refusal without a row of its own is still a refusal, never "aligned".
constexpr RefusalName kUnnamedRefusal{align::PairRefusal::None, "refused", "not a stereo pair"};

// A linear search of the table. A refusal with no row gets kUnnamedRefusal, whose word is
// "refused", so it never reads as "none".
const RefusalName& NameOf(align::PairRefusal refusal) {
  for (const RefusalName& r : kRefusals) {
    if (r.refusal == refusal) return r;
  }
  return kUnnamedRefusal;
}

std::string Point(const align::DepthPoint& p) {
  // Position to one decimal, parallax to two.
  return "{\"x\": " + Fixed(p.x, 1) + ", \"y\": " + Fixed(p.y, 1) + ", \"parallax\": " + Fixed(p.parallax, 2) + "}";
}

}  // namespace

// The shifts are whole numbers printed as integers. The angle shows up to three decimals with
// trailing zeros dropped, and the other terms always show two.
std::string AlignmentLine(const align::PairEstimate& found) {
  const imaging::Warp& w = found.warp;
  return "shift " + std::to_string(found.shiftX) + "," + std::to_string(found.shiftY) + " angle " +
         Trimmed(w.angle) + " zoom " + Fixed(w.zoom, 2) + "% keystone " + Fixed(w.keystoneV, 2) + "%," +
         Fixed(w.keystoneH, 2) + "% depth " + Fixed(found.depthPercent, 2) + "% residual " +
         Fixed(found.residual.mean, 2) + " px p95 " + Fixed(found.residual.p95, 2) + " px";
}

std::string WhyNotAligned(align::PairRefusal refusal) {
  const RefusalName& name = NameOf(refusal);
  std::string reason(name.reason);
  // Reasons without "{}" are returned as written; otherwise the two characters of the placeholder
  // are replaced by the limit.
  const std::size_t at = reason.find("{}");
  if (at == std::string::npos) return reason;
  // The zoom's limit is a range.
  const std::string limit = refusal == align::PairRefusal::ZoomOutOfRange
                                ? Trimmed(align::kSmallestZoom) + "-" + Trimmed(align::kLargestZoom)
                                : Trimmed(name.limit);
  return reason.replace(at, 2, limit);
}

std::string AlignmentReportJson(const align::PairEstimate& found, const std::optional<draw::Rect>& crop,
                                std::optional<std::int32_t> storedDisparity) {
  const align::VerticalResidual& r = found.residual;
  static constexpr const char* kCorners[] = {"topLeft", "topRight", "bottomLeft", "bottomRight"};
  std::string corners;
  for (std::size_t i = 0; i < std::size(kCorners); ++i) {
    corners += std::string(i == 0 ? "" : ", ") + "\"" + kCorners[i] + "\": {\"mean\": " + Fixed(r.corner[i], 3) +
               ", \"matches\": " + std::to_string(r.cornerMatches[i]) + "}";
  }
  // The report holds the geometry AlignedGeometry derives from the estimate, not the raw warp, so
  // GeometryOfReport reads back exactly what is applied.
  const compose::Geometry g = align::AlignedGeometry(found);
  const std::string frame =
      crop ? "  \"cropX\": " + std::to_string(crop->left) + ",\n  \"cropY\": " + std::to_string(crop->top) +
                 ",\n  \"cropWidth\": " + std::to_string(crop->Width()) +
                 ",\n  \"cropHeight\": " + std::to_string(crop->Height()) + ",\n"
           : std::string();
  // Ten-thousandths become a fraction of the width: a stored 125 is written as 0.0125.
  const std::string stored =
      storedDisparity ? "  \"storedDisparityAdjustment\": " + Fixed(*storedDisparity / 10000.0, 4) + ",\n"
                      : std::string();
  // The verdict comes from Aligned() and the refusal word from NameOf, so an unlisted refusal
  // still reports "refused". The crop and stored-disparity lines appear only when given, and each
  // of them ends in its own comma.
  return "{\n"
         "  \"verdict\": \"" + std::string(found.Aligned() ? "aligned" : "refused") + "\",\n"
         "  \"refusal\": \"" + std::string(NameOf(found.refusal).word) + "\",\n"
         "  \"shiftX\": " + std::to_string(g.shiftX) + ",\n"
         "  \"shiftY\": " + std::to_string(g.shiftY) + ",\n"
         "  \"angle\": " + Fixed(g.angle, 4) + ",\n"
         "  \"zoom\": " + Fixed(g.zoom, 4) + ",\n"
         "  \"keystoneV\": " + Fixed(g.keystoneV, 4) + ",\n"
         "  \"keystoneH\": " + Fixed(g.keystoneH, 4) + ",\n"
         "  \"offsetY\": " + Fixed(g.offsetY, 3) + ",\n"
         "  \"lens\": " + Fixed(g.lens, 4) + ",\n" + frame + stored +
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

namespace {

// The number after "name": at the report's top level (its nested objects
// use other names), points as the decimal separator.
std::optional<double> TopLevelNumber(std::string_view json, std::string_view name) {
  // The key includes the colon directly after the quote, matching how AlignmentReportJson writes
  // it. The first occurrence in the text wins.
  const std::string key = "\"" + std::string(name) + "\":";
  std::size_t at = json.find(key);
  if (at == std::string_view::npos) return std::nullopt;
  at += key.size();
  while (at < json.size() && (json[at] == ' ' || json[at] == '\t' || json[at] == '\n' || json[at] == '\r')) ++at;
  double value = 0.0;
  // from_chars stops at the comma, so "\"zoom\": 100.0000,\n" gives 100.0. Text that is no number,
  // or an infinity or NaN, gives nothing.
  const auto [end, error] = std::from_chars(json.data() + at, json.data() + json.size(), value);
  if (error != std::errc() || end == json.data() + at || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

std::optional<compose::Geometry> GeometryOfReport(std::string_view json) {
  compose::Geometry g;
  struct Term {
    std::string_view name;
    double* value;
  };
  double shiftX = 0.0, shiftY = 0.0;
  // Each of these eight terms must be present. The shifts go through doubles first so that
  // fractions and out-of-range values can be rejected before the cast to int.
  const Term terms[] = {{"shiftX", &shiftX},        {"shiftY", &shiftY},       {"angle", &g.angle},
                        {"zoom", &g.zoom},          {"keystoneV", &g.keystoneV}, {"keystoneH", &g.keystoneH},
                        {"offsetY", &g.offsetY},    {"lens", &g.lens}};
  for (const Term& t : terms) {
    const std::optional<double> value = TopLevelNumber(json, t.name);
    if (!value) return std::nullopt;
    *t.value = *value;
  }
  // The shifts are whole pixels an int holds.
  for (double shift : {shiftX, shiftY}) {
    // 3.5 is rejected, and so is any whole number outside the range of int32.
    if (shift != std::trunc(shift) || shift < INT32_MIN || shift > INT32_MAX) return std::nullopt;
  }
  g.shiftX = static_cast<int>(shiftX);
  g.shiftY = static_cast<int>(shiftY);
  // The frame: all four numbers, whole, or none of them.
  const std::string_view frameNames[] = {"cropX", "cropY", "cropWidth", "cropHeight"};
  std::int64_t frame[4] = {};
  int given = 0;
  for (int i = 0; i < 4; ++i) {
    const std::optional<double> value = TopLevelNumber(json, frameNames[i]);
    if (!value) continue;
    // A frame number must be whole, at least 0 and no more than INT32_MAX. One that is absent is
    // only counted as missing.
    if (*value != std::trunc(*value) || *value < 0 || *value > INT32_MAX) return std::nullopt;
    frame[i] = static_cast<std::int64_t>(*value);
    ++given;
  }
  // A report with no frame keys gives a geometry without a crop.
  if (given == 0) return g;
  // The width and height must each be at least 1, and the far edges must fit in an int. Sums are
  // taken in 64 bits so they cannot overflow first. For example, cropX 10 and cropWidth 100 give a
  // right edge of 110.
  if (given != 4 || frame[2] < 1 || frame[3] < 1 || frame[0] + frame[2] > INT32_MAX ||
      frame[1] + frame[3] > INT32_MAX) {
    return std::nullopt;
  }
  g.crop = draw::Rect{static_cast<int>(frame[0]), static_cast<int>(frame[1]), static_cast<int>(frame[0] + frame[2]),
                      static_cast<int>(frame[1] + frame[3])};
  return g;
}

}  // namespace cli
