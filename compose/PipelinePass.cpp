#include "compose/PipelinePass.h"

#include <bit>
#include <cstdint>

#include "app/ComposerDlg.h"
#include "imaging/GrayThenChannelFilter.h"
#include "imaging/GrayThenScaleFilter.h"
#include "imaging/PixelBitmap.h"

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

namespace {

// Whether shrinking the picture by the factor leaves a picture to make (the
// joined run must not succeed where the shrink alone would fail).
bool ShrinksToSomething(const imaging::CPixelBitmap& picture, double factor) {
  draw::Size size;
  if (!(factor > 0 && factor < 1) || !draw::DescribeBitmap(picture.m_hObject, size)) return false;
  const auto [w, h] = imaging::CScaleFilter(factor).GetOutputSize(size.width, size.height);
  return w > 0 && h > 0;
}

}  // namespace

std::size_t RunNextPasses(imaging::CPixelBitmap& picture, const PipelinePasses& passes, std::size_t next, bool& ok) {
  if (passes[next].kind == PipelinePass::kGray && next + 1 < passes.size()) {
    const PipelinePass& then = passes[next + 1];
    if (then.kind == PipelinePass::kScale && ShrinksToSomething(picture, then.value)) {
      imaging::CGrayThenScaleFilter greyShrink(then.value);
      ok = picture.ApplyFilter(&greyShrink);
      return 2;
    }
    if (then.kind == PipelinePass::kChannel) {
      imaging::CGrayThenChannelFilter greyChannel(then.option);
      ok = picture.ApplyFilter(&greyChannel);
      return 2;
    }
  }
  ok = RunPass(picture, passes[next]);
  return 1;
}

}  // namespace compose
