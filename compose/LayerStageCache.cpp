#include "compose/LayerStageCache.h"

#include <algorithm>

#include "imaging/PixelBitmap.h"

namespace compose {
namespace {

// How many stages of one length a slot keeps: the latest two, so that
// ticking a check box and ticking it back finds the stages it left.
constexpr std::size_t kStagesPerLength = 2;

bool StartsWith(const PipelinePasses& passes, const PipelinePasses& prefix) {
  return prefix.size() <= passes.size() && std::equal(prefix.begin(), prefix.end(), passes.begin());
}

// Number of leading passes whose results are full-size pictures: all those
// before the last shrink.
std::size_t FullSizeStages(const PipelinePasses& passes) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < passes.size(); ++i) {
    if (passes[i].kind == PipelinePass::kScale) count = i;
  }
  return count;
}

}  // namespace

LayerStageCache::~LayerStageCache() { Clear(); }

void LayerStageCache::Clear() {
  for (std::vector<Stage>& stages : slots_) {
    for (Stage& stage : stages) draw::DeleteBitmap(stage.picture);
    stages.clear();
  }
}

std::size_t LayerStageCache::StageCount() const { return slots_[0].size() + slots_[1].size(); }

void LayerStageCache::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (!enabled) Clear();
}

void LayerStageCache::Run(Slot slot, imaging::CPixelBitmap& target, const imaging::CPixelBitmap* source,
                          const PipelinePasses& passes, bool keepStages) {
  if (!enabled_) return RunPipeline(target, source, passes);
  if (source == nullptr || source->m_hObject == nullptr) return;
  const std::uint64_t version = source->m_hObject->Version();
  const draw::COLORREF fill = target.m_fillColor;

  // Stages of another picture (a load replaced it) are never asked for again.
  std::vector<Stage>& stages = slots_[slot];
  std::erase_if(stages, [&](const Stage& s) {
    const bool stale = s.pictureVersion != version || s.fillColor != fill;
    if (stale) draw::DeleteBitmap(s.picture);
    return stale;
  });

  Stage* from = nullptr;
  for (Stage& stage : stages) {
    if (StartsWith(passes, stage.passes) && (from == nullptr || stage.passes.size() > from->passes.size())) {
      from = &stage;
    }
  }
  std::size_t done = 0;
  bool copied = false;
  if (from != nullptr) {
    from->lastUse = ++clock_;
    copied = target.CopyFrom(from->picture);
    if (copied) done = from->passes.size();
  }
  if (!copied) copied = target.CopyFrom(source);

  // After a failed copy or pass the target is not what the passes make.
  bool exact = copied;
  const std::size_t fullSize = FullSizeStages(passes);
  for (std::size_t i = done; i < passes.size();) {
    bool ok = false;
    i += RunNextPasses(target, passes, i, ok);
    if (!ok) exact = false;
    if (!keepStages || !exact || i <= fullSize) continue;
    Stage stage{version, fill, PipelinePasses(passes.begin(), passes.begin() + static_cast<std::ptrdiff_t>(i)),
                nullptr, ++clock_};
    stage.picture = draw::CloneBitmap(target.m_hObject);
    if (stage.picture != nullptr) Keep(slot, std::move(stage));  // else the run goes on without it
  }
}

void LayerStageCache::Keep(Slot slot, Stage stage) {
  std::vector<Stage>& stages = slots_[slot];
  std::size_t sameLength = 0;
  Stage* oldest = nullptr;
  for (Stage& s : stages) {
    if (s.passes.size() != stage.passes.size()) continue;
    ++sameLength;
    if (oldest == nullptr || s.lastUse < oldest->lastUse) oldest = &s;
  }
  if (sameLength >= kStagesPerLength) {
    draw::DeleteBitmap(oldest->picture);
    *oldest = std::move(stage);
    return;
  }
  try {
    stages.push_back(std::move(stage));
  } catch (...) {
    draw::DeleteBitmap(stage.picture);  // not kept, nothing lost
  }
}

}  // namespace compose
