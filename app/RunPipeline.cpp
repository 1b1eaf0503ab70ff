#include "app/ComposerDlg.h"
#include "compose/PipelinePass.h"

namespace app {

// Derives a preview or a layer from a loaded picture: a copy, then the passes
// the switches ask for, always in the order grey, scale, channel, turn. Grey
// before channel makes a black-and-white layer the red (or cyan) part of the
// grey picture; scale before turn lets the turn work on the reduced picture.
// A failed step leaves the target as it was, and the next step still runs.
void CComposerDlg::RunPipeline(CPixelBitmap& target, const CPixelBitmap* source) {
  if (source == nullptr || source->m_hObject == nullptr) return;
  target.CopyFrom(source);
  for (const compose::PipelinePass& pass : compose::PassesOf(PipelineSwitchesNow())) compose::RunPass(target, pass);
}

}  // namespace app
