#pragma once

namespace compose {

// The factor that fits a picture into a pane: only a picture larger than the
// pane in width or height has one, the smaller of the two ratios; pictures
// are never enlarged. Returns whether there is a fit.
inline bool FitFactor(int picW, int picH, int paneW, int paneH, double& factor) {
  if (picW <= paneW && picH <= paneH) return false;
  const double across = static_cast<double>(paneW) / picW;
  const double down = static_cast<double>(paneH) / picH;
  factor = down < across ? down : across;
  return true;
}

}  // namespace compose
