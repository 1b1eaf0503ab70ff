#include <algorithm>
#include <exception>

#include "align/AlignFromMatches.h"
#include "align/Alignment.h"
#include "align/FeatureMatching.h"

namespace align {
namespace {

// How far, in pixels of the reduced working copy, a match may lie from the
// fitted row and still agree: feature positions from the coarser levels of
// the detector's pyramid are good to about a pixel.
constexpr double kWorkingThreshold = 1.5;

}  // namespace

AlignmentResult EstimateAlignment(const draw::Bitmap& first, const draw::Bitmap& second, bool swapped) {
  AlignmentResult result;
  if (first.PixelCount() == 0 || second.PixelCount() == 0) {
    result.refusal = Refusal::MissingPicture;
    return result;
  }
  FeatureMatching found;
  try {
    found = MatchFeatures(first, second);
  } catch (const std::exception&) {
    // OpenCV reports memory it cannot have with its own exception.
    result.refusal = Refusal::NoMemory;
    return result;
  }
  if (std::min(found.firstFeatures, found.secondFeatures) < static_cast<int>(kMinMatches)) {
    result.refusal = Refusal::TooFewFeatures;
    return result;
  }
  const int longSide = std::max({first.Width(), first.Height(), second.Width(), second.Height()});
  const double threshold = kWorkingThreshold * WorkingDivisor(longSide);
  return AlignFromMatches(found.matches, PictureSize{first.Width(), first.Height()}, swapped, threshold);
}

}  // namespace align
