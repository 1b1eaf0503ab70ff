/*
 * Turns an alignment estimate into the report text shown to the user. A residual refusal is
 * reported with its 95% residual. Other refusals are looked up in a table, where four of them
 * share one message. Any other estimate is reported as depth plus a rating against two thresholds,
 * followed by the mean and 95% residuals. FixedComma formats every number; DecimalComma also trims
 * trailing zeros.
 */
#include "app/PairReportText.h"

#include <cstdio>

namespace app {
namespace {

// Comfortable viewing keeps the parallax within a thirtieth of the width;
// beyond 4% most eyes no longer fuse the picture.
constexpr double kLargeDepth = 100.0 / 30.0;
constexpr double kTooLargeDepth = 4.0;

// A fixed number of decimals with a comma ("2,0").
std::string FixedComma(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string digits(text);
  if (const std::size_t point = digits.find('.'); point != std::string::npos) digits[point] = ',';
  // Rounding can leave a negative zero. For example, -0.04 at one decimal prints as "-0,0", and
  // only '-', '0' and ',' remain, so the sign is dropped to give "0,0".
  if (digits.starts_with('-') && digits.find_first_not_of("-0,") == std::string::npos) digits.erase(0, 1);
  return digits;
}

constexpr const char* kNotAPair = "Tekislab bo'lmadi: rasmlar bitta sahnaning stereo juftligi emas";

struct RefusalText {
  align::PairRefusal refusal;
  const char* text;
};

// A refusal value not listed here, other than ResidualTooLarge, falls through to the depth report
// as if the pair were accepted.
constexpr RefusalText kRefusalTexts[] = {
    {align::PairRefusal::MissingPicture, "Tekislab bo'lmadi: rasm bo'sh"},
    {align::PairRefusal::NoMemory, "Tekislab bo'lmadi: xotira yetmadi"},
    {align::PairRefusal::TooFewFeatures, "Tekislab bo'lmadi: mos nuqtalar topilmadi"},
    {align::PairRefusal::TooFewInliers, kNotAPair},
    {align::PairRefusal::TurnTooLarge, kNotAPair},
    {align::PairRefusal::ZoomOutOfRange, kNotAPair},
    {align::PairRefusal::KeystoneTooLarge, kNotAPair},
};

}  // namespace

std::string DecimalComma(double value, int decimals) {
  std::string digits = FixedComma(value, decimals);
  // Trims only when there is a comma, so a whole number keeps its zeros ("100" stays "100").
  // "0,120" becomes "0,12", and "2,000" becomes "2," and then "2".
  if (digits.find(',') != std::string::npos) {
    while (digits.back() == '0') digits.pop_back();
    if (digits.back() == ',') digits.pop_back();
  }
  if (digits == "-0") digits = "0";
  return digits;
}

std::string PairReportText(const align::PairEstimate& found) {
  // Checked before the table because its text carries the estimate's p95 value.
  if (found.refusal == align::PairRefusal::ResidualTooLarge) {
    return "Tekislab bo'lmadi: qoldiq juda katta (95%: " + FixedComma(found.residual.p95, 1) + " px)";
  }
  for (const RefusalText& r : kRefusalTexts) {
    if (r.refusal == found.refusal) return r.text;
  }
  const double depth = found.depthPercent;
  std::string text = "Chuqurlik: " + FixedComma(depth, 1) + "% ";
  // The comparisons are strict, so exactly 4,0% still rates as large. With kLargeDepth about 3,33,
  // a depth of 3,5 gives "(katta)".
  if (depth > kTooLargeDepth) {
    text += "(juda katta: ko'rish qiyin)";
  } else if (depth > kLargeDepth) {
    text += "(katta)";
  } else {
    text += "(yaxshi)";
  }
  return text + "\nQoldiq: " + FixedComma(found.residual.mean, 1) + " px (95%: " + FixedComma(found.residual.p95, 1) +
         " px)";
}

}  // namespace app
