#pragma once
#include <cstddef>
#include <vector>

#include "draw/Color.h"
#include "imaging/Warp.h"

namespace imaging {
class CPixelBitmap;
}

namespace compose {

// One filter run of the picture pipeline with its argument.
struct PipelinePass {
  // kRotate is the first layer's one resampling pass: the turn, with every
  // other term of the warp (neutral: the turn alone, pixel for pixel).
  enum Kind { kGray, kScale, kChannel, kRotate };
  Kind kind = kGray;
  double value = 0.0;  // the scale's factor
  int option = 0;      // the channel's keep-cyan or the turn's weighted sampling
  draw::COLORREF fill = 0;  // the colour of the corners a turn adds
  imaging::Warp warp;       // the turn's; offsetY in pixels of the picture the pass gets

  // Arguments compare bit for bit: equal passes give equal pixels.
  bool operator==(const PipelinePass& other) const;
};

using PipelinePasses = std::vector<PipelinePass>;

// The pipeline's switches as a composer sets them before a run.
struct PipelineSwitches {
  bool gray = false;
  bool scale = false;
  double factor = 1.0;
  bool channel = false;
  bool keepCyan = false;
  bool rotate = false;
  imaging::Warp warp;  // the turn's; offsetY in pixels of the picture it turns
  bool weighted = false;
  draw::COLORREF fill = draw::kDialogFaceColor;  // the corners a turn adds
};

// The passes the switches ask for, in the pipeline's fixed order: grey,
// scale, channel, turn.
PipelinePasses PassesOf(const PipelineSwitches& switches);

// Derives a picture from a loaded one: a copy of the source, then every
// pass on its own, in order. A failed step leaves the target as it was and
// the next step still runs; a source without a picture leaves the target
// untouched.
void RunPipeline(imaging::CPixelBitmap& target, const imaging::CPixelBitmap* source, const PipelinePasses& passes);

// Runs one pass over the picture; FALSE when it failed and left the picture
// as it was.
bool RunPass(imaging::CPixelBitmap& picture, const PipelinePass& pass);

// Runs the pass at `next`, or a grey pass and the shrink or the channel pass
// after it as one filter run, which gives the same pixels without making the
// full-size grey picture in between. Returns how many passes it ran, and in
// `ok` whether all succeeded (memory running out is the only difference a
// joined run shows: then neither pass is made).
std::size_t RunNextPasses(imaging::CPixelBitmap& picture, const PipelinePasses& passes, std::size_t next, bool& ok);

}  // namespace compose
