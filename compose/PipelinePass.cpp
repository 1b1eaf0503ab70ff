/*
 * Turns the composer's switches into an ordered list of filter passes and runs them on a picture.
 * Passes run one at a time, or a grey pass and the scale or channel pass after it run as one
 * combined filter. Passes compare by the exact bits of their doubles and warp. RunPipeline copies
 * the source and then runs every pass, ignoring failures. RunNextPasses lets a caller step through
 * the list, advancing by the count it returns.
 */
#include "compose/PipelinePass.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "imaging/GrayThenChannelFilter.h"
#include "imaging/GrayThenScaleFilter.h"
#include "imaging/PixelBitmap.h"

namespace compose {

namespace {

// Unlike ==, this tells 0.0 from -0.0 and finds a NaN equal to the same NaN.
bool SameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// Every term of a warp is a double, so equal bytes are equal terms, and a
// term added later is compared with the others.
bool SameBits(const imaging::Warp& a, const imaging::Warp& b) {
  static_assert(sizeof(imaging::Warp) % sizeof(double) == 0, "a warp holds doubles only");
  // The assert requires the warp's size to be a whole number of doubles, so memcmp compares only
  // their bytes.
  return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

bool PipelinePass::operator==(const PipelinePass& other) const {
  return kind == other.kind && option == other.option && fill == other.fill && SameBits(value, other.value) &&
         SameBits(warp, other.warp);
}

PipelinePasses PassesOf(const PipelineSwitches& s) {
  PipelinePasses passes;
  if (s.gray) passes.push_back({PipelinePass::kGray});
  if (s.scale) passes.push_back({PipelinePass::kScale, s.factor});
  // option 1 means keep cyan.
  if (s.channel) passes.push_back({PipelinePass::kChannel, 0.0, s.keepCyan ? 1 : 0});
  if (s.rotate) {
    passes.push_back({PipelinePass::kRotate, 0.0, s.weighted ? 1 : 0, s.fill, s.warp});
  }
  return passes;
}

void RunPipeline(imaging::CPixelBitmap& target, const imaging::CPixelBitmap* source, const PipelinePasses& passes) {
  // Without a source picture, the target keeps its old contents.
  if (source == nullptr || source->m_hObject == nullptr) return;
  target.CopyFrom(source);
  for (const PipelinePass& pass : passes) RunPass(target, pass);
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
      return picture.ApplyWarp(pass.warp, pass.option != 0, pass.fill);
  }
  // Reached only for a kind outside the enum.
  return false;
}

namespace {

// Whether shrinking the picture by the factor leaves a picture to make (the
// joined run must not succeed where the shrink alone would fail).
bool ShrinksToSomething(const imaging::CPixelBitmap& picture, double factor) {
  draw::Size size;
  // The negated test also refuses a NaN factor; an enlargement, or a picture whose size cannot be
  // read, is never joined.
  if (!(factor > 0 && factor < 1) || !draw::DescribeBitmap(picture.m_hObject, size)) return false;
  // Asks the scale filter itself for its output size, so this check agrees with what a plain Scale
  // would make.
  const auto [w, h] = imaging::CScaleFilter(factor).GetOutputSize(size.width, size.height);
  return w > 0 && h > 0;
}

}  // namespace

std::size_t RunNextPasses(imaging::CPixelBitmap& picture, const PipelinePasses& passes, std::size_t next, bool& ok) {
  // A grey pass that is last in the list runs alone.
  if (passes[next].kind == PipelinePass::kGray && next + 1 < passes.size()) {
    const PipelinePass& then = passes[next + 1];
    if (then.kind == PipelinePass::kScale && ShrinksToSomething(picture, then.value)) {
      imaging::CGrayThenScaleFilter greyShrink(then.value);
      ok = picture.ApplyFilter(&greyShrink);
      // Returns 2 even when ok is false, so the caller skips both passes.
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
