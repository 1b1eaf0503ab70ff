#include <bit>
#include <cstdint>

#include "app/ComposerDlg.h"
#include "compose/PipelinePass.h"

namespace compose {

bool PipelinePass::operator==(const PipelinePass& other) const {
  return kind == other.kind && option == other.option &&
         std::bit_cast<std::uint64_t>(value) == std::bit_cast<std::uint64_t>(other.value);
}

PipelinePasses PassesOf(const app::CComposerDlg& dlg) {
  PipelinePasses passes;
  if (dlg.m_applyGray != 0) passes.push_back({PipelinePass::kGray});
  if (dlg.m_applyScale != 0) passes.push_back({PipelinePass::kScale, dlg.m_scale});
  if (dlg.m_applyChannel != 0) passes.push_back({PipelinePass::kChannel, 0.0, dlg.m_channelCyan != 0 ? 1 : 0});
  if (dlg.m_applyRotate != 0) {
    passes.push_back({PipelinePass::kRotate, dlg.m_rotateAngle, dlg.m_rotateSmooth != 0 ? 1 : 0});
  }
  return passes;
}

bool RunPass(imaging::CPixelBitmap& picture, const PipelinePass& pass) {
  switch (pass.kind) {
    case PipelinePass::kGray:
      return picture.Gray();
    case PipelinePass::kScale:
      return picture.Scale(pass.value);
    case PipelinePass::kChannel:
      return picture.Channel(pass.option != 0);
    case PipelinePass::kRotate:
      return picture.Rotate(pass.value, pass.option != 0);
  }
  return false;
}

}  // namespace compose

namespace app {

// Derives a preview or a layer from a loaded picture: a copy, then the passes
// the switches ask for, always in the order grey, scale, channel, turn. Grey
// before channel makes a black-and-white layer the red (or cyan) part of the
// grey picture; scale before turn lets the turn work on the reduced picture.
// A failed step leaves the target as it was, and the next step still runs.
void CComposerDlg::RunPipeline(CPixelBitmap& target, const CPixelBitmap* source) {
  if (source == nullptr || source->m_hObject == nullptr) return;
  target.CopyFrom(source);
  for (const compose::PipelinePass& pass : compose::PassesOf(*this)) compose::RunPass(target, pass);
}

}  // namespace app
