#pragma once
#include <optional>
#include <string>

#include "draw/Bitmap.h"

namespace align {

// An alignment in the composer's own terms: the first picture's layer is
// turned by angle degrees (positive: clockwise on screen) about its centre
// and placed by (shiftX, shiftY) full-size pixels over the second picture.
struct Alignment {
  int shiftX = 0;
  int shiftY = 0;
  double angle = 0.0;
  // Spread of the horizontal parallax (near to far) in percent of the 3D
  // picture's width.
  double depthPercent = 0.0;
  // The pictures differ in scale by more than the keypad can hide; zoom is
  // the second picture's scale relative to the first.
  bool zoomDiffers = false;
  double zoom = 1.0;
};

enum class Refusal {
  None,
  MissingPicture,      // a picture with no pixels
  TooFewFeatures,      // a flat picture
  TooFewMatches,       // two different scenes, or noise
  NoConsistentTurn,    // matches that agree on no single turn and offset
  NoMemory,            // the working copies could not be made
};

struct AlignmentResult {
  std::optional<Alignment> alignment;
  Refusal refusal = Refusal::None;  // why there is none
};

// Measures a stereo pair. swapped: the first picture is the right eye's
// (cyan), so the stereo window is mirrored.
AlignmentResult EstimateAlignment(const draw::Bitmap& first, const draw::Bitmap& second, bool swapped);

// The line the window shows under the button, in Uzbek; two lines when the
// zoom differs.
std::string ReportText(const AlignmentResult& result);

}  // namespace align
