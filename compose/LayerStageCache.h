#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "compose/PipelinePass.h"
#include "draw/Bitmap.h"
#include "draw/Color.h"

namespace compose {

// The results of the screen's layer pipelines, stage by stage, so that a
// run whose first passes are those of a kept stage starts from that stage:
// a turn costs one turn of the fitted layer, a swap a channel pass and a
// turn, and a rebuild that changes nothing (Create, a resize that keeps the
// fit, the rebuild after a save) no pass at all.
//
// The pipeline is a pure function of the picture, the target's fill colour
// and the passes, and a stage is kept under exactly these: the picture by
// its version, which a load or any write renews. Kept pictures share their
// pixels with the layers (copy on write), so keeping one costs no copy and
// whatever writes into a layer (the save pass) leaves the kept stage alone.
//
// Stages before a shrink are full-size pictures and are not kept; nor is
// anything after a pass that failed (memory ran short), as its result is
// not the pipeline's. A grey pass is run together with the pass after it
// (see RunNextPasses).
class LayerStageCache {
 public:
  enum Slot { kFirstLayer = 0, kSecondLayer = 1 };

  LayerStageCache() = default;
  ~LayerStageCache();
  LayerStageCache(const LayerStageCache&) = delete;
  LayerStageCache& operator=(const LayerStageCache&) = delete;

  // Gives the target what RunPipeline gives it: a copy of the source made
  // over by the passes in order (nothing at all for a source without a
  // picture). keepStages FALSE (the save pass at full size) keeps nothing
  // new.
  void Run(Slot slot, imaging::CPixelBitmap& target, const imaging::CPixelBitmap* source,
           const PipelinePasses& passes, bool keepStages);

  // Lets every kept stage go.
  void Clear();
  // Off, a run is RunPipeline's: every pass run on its own, nothing kept
  // (tests compare the two).
  void SetEnabled(bool enabled);
  // Number of kept stages (for tests).
  std::size_t StageCount() const;

 private:
  struct Stage {
    std::uint64_t pictureVersion;
    draw::COLORREF fillColor;
    PipelinePasses passes;  // the passes that made it, in order
    draw::HBITMAP picture;  // owned
    std::uint64_t lastUse;
  };

  void Keep(Slot slot, Stage stage);

  std::vector<Stage> slots_[2];
  std::uint64_t clock_ = 0;
  bool enabled_ = true;
};

}  // namespace compose
