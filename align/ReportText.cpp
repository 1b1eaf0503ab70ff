#include <cmath>
#include <cstdio>

#include "align/Alignment.h"

namespace align {
namespace {

// Comfortable viewing keeps the parallax within a thirtieth of the width;
// beyond 4% most eyes no longer fuse the picture.
constexpr double kLargeDepth = 100.0 / 30.0;
constexpr double kTooLargeDepth = 4.0;

std::string OneDecimal(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

}  // namespace

std::string ReportText(const AlignmentResult& result) {
  if (!result.alignment) return "Tekislab bo'lmadi: mos nuqtalar topilmadi";
  const Alignment& a = *result.alignment;
  std::string text = "Chuqurlik: " + OneDecimal(a.depthPercent) + "% ";
  if (a.depthPercent > kTooLargeDepth) {
    text += "(juda katta: ko'rish qiyin)";
  } else if (a.depthPercent > kLargeDepth) {
    text += "(katta)";
  } else {
    text += "(yaxshi)";
  }
  if (a.zoomDiffers) text += "\nRasmlar masshtabi farqi: " + OneDecimal(std::fabs(a.zoom - 1.0) * 100.0) + "%";
  return text;
}

}  // namespace align
