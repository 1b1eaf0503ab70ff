#pragma once
#include <vector>

namespace app {
class CComposerDlg;
}
namespace imaging {
class CPixelBitmap;
}

namespace compose {

// One filter run of the picture pipeline with its argument.
struct PipelinePass {
  enum Kind { kGray, kScale, kChannel, kRotate };
  Kind kind = kGray;
  double value = 0.0;  // the scale's factor or the turn's angle
  int option = 0;      // the channel's keep-cyan or the turn's weighted sampling

  // Arguments compare bit for bit: equal passes give equal pixels.
  bool operator==(const PipelinePass& other) const;
};

using PipelinePasses = std::vector<PipelinePass>;

// The passes the composer's pipeline switches ask for, in the pipeline's
// fixed order: grey, scale, channel, turn.
PipelinePasses PassesOf(const app::CComposerDlg& dlg);

// Runs one pass over the picture; FALSE when it failed and left the picture
// as it was.
bool RunPass(imaging::CPixelBitmap& picture, const PipelinePass& pass);

}  // namespace compose
