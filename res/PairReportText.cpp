#include "res/PairReportText.h"

#include <algorithm>
#include <cmath>

#include "res/DecimalComma.h"
#include "res/TextTable.h"

namespace res {
namespace {

// Comfortable viewing keeps the parallax within a thirtieth of the width;
// beyond 4% most eyes no longer fuse the picture.
constexpr double kLargeDepth = 100.0 / 30.0;
constexpr double kTooLargeDepth = 4.0;

constexpr const char* kNotAPair = "Tekislab bo'lmadi: rasmlar bitta sahnaning stereo juftligi emas";

constexpr KeyedText<align::PairRefusal> kRefusalTexts[] = {
    {align::PairRefusal::MissingPicture, "Tekislab bo'lmadi: rasm bo'sh"},
    {align::PairRefusal::NoMemory, "Tekislab bo'lmadi: xotira yetmadi"},
    {align::PairRefusal::TooFewFeatures, "Tekislab bo'lmadi: mos nuqtalar topilmadi"},
    {align::PairRefusal::TooFewInliers, kNotAPair},
    {align::PairRefusal::TurnTooLarge, kNotAPair},
    {align::PairRefusal::ZoomOutOfRange, kNotAPair},
};

}  // namespace

std::string PairReportText(const align::PairEstimate& found) {
  if (found.refusal == align::PairRefusal::ResidualTooLarge) {
    return "Tekislab bo'lmadi: qoldiq juda katta (95%: " + FixedComma(found.residual.p95, 1) + " px)";
  }
  // A twin rig whose wide lenses see a near subject is a stereo pair that
  // may need more keystone than any hand-held pair: say what was too large
  // rather than call it no pair at all.
  const double keystone = std::max(std::fabs(found.warp.keystoneV), std::fabs(found.warp.keystoneH));
  if (found.refusal == align::PairRefusal::KeystoneTooLarge) {
    return "Tekislab bo'lmadi: perspektiva juda katta (" + FixedComma(keystone, 1) + "%)";
  }
  // A keystone a twin rig may need, which the pictures themselves did not
  // bear out: the matches that asked for it may be a repeated pattern's.
  if (found.refusal == align::PairRefusal::KeystoneUnconfirmed) {
    return "Tekislab bo'lmadi: perspektiva tasdiqlanmadi (" + FixedComma(keystone, 1) + "%)";
  }
  // A refusal without a row of its own is still a refusal, never a depth.
  if (!found.Aligned()) return TextFor(kRefusalTexts, found.refusal, kNotAPair);
  return PairDepthText(found) + "\nQoldiq: " + FixedComma(found.residual.mean, 1) + " px (95%: " +
         FixedComma(found.residual.p95, 1) + " px)";
}

std::string PairDepthText(const align::PairEstimate& found) {
  const double depth = found.depthPercent;
  std::string text = "Chuqurlik: " + FixedComma(depth, 1) + "% ";
  if (depth > kTooLargeDepth) {
    text += "(juda katta: ko'rish qiyin)";
  } else if (depth > kLargeDepth) {
    text += "(katta)";
  } else {
    text += "(yaxshi)";
  }
  return text;
}

}  // namespace res
