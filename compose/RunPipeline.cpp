#include "app/ComposerDlg.h"

namespace app {

// Derives a preview or a layer from a loaded picture: a copy, then the passes
// the switches ask for, always in the order grey, scale, channel, turn. Grey
// before channel makes a black-and-white layer the red (or cyan) part of the
// grey picture; scale before turn lets the turn work on the reduced picture.
// A failed step leaves the target as it was, and the next step still runs.
void CComposerDlg::RunPipeline(CPixelBitmap& target, const CPixelBitmap* source) {
  if (source == nullptr || source->m_hObject == nullptr) return;
  target.CopyFrom(source);
  if (m_applyGray != 0) target.Gray();
  if (m_applyScale != 0) target.Scale(m_scale);
  if (m_applyChannel != 0) target.Channel(m_channelCyan != 0);
  if (m_applyRotate != 0) target.Rotate(m_rotateAngle, m_rotateSmooth != 0);
}

}  // namespace app
