#pragma once
#include <cstdint>

#include "compose/Alignment.h"
#include "compose/PipelinePass.h"
#include "draw/Color.h"

namespace compose {

// Which of the two layers of a 3D picture.
enum class LayerSlot { kFirst = 0, kSecond = 1 };

// What one layer of the 3D picture is made of, from its picture: grey first
// when asked, then the colour anaglyph keeps the layer's channels (red for
// the red eye's layer, green and blue for the other) while every mixed mode
// keeps full colour; only the first layer turns. Every renderer (the
// window's layers, the command line's, the loupe's pixel runs) takes its
// layers from this one rule.
struct LayerRule {
  bool gray = false;
  bool split = true;      // the colour anaglyph: keep only the layer's channels
  bool keepCyan = false;  // with split: green and blue rather than red
  bool turned = false;

  // What the rule leaves of one picture pixel before any turn: the grey and
  // channel passes (or the two joined) applied to one word.
  std::uint32_t operator()(std::uint32_t word) const;
};

// The rule's grey and channel passes over width x height pixels (rows
// adjacent), in place: each filter writes a pixel only from the same
// pixel, so its output may be its input. False when they cannot run.
bool ApplyRuleInPlace(std::uint32_t* pixels, int width, int height, const LayerRule& rule);

// mixed: the layers are mixed by a matrix rather than split and ORed.
LayerRule LayerRuleOf(LayerSlot slot, const Alignment& alignment, bool mixed);

// The pipeline passes that make a layer from its picture: the rule's passes
// in the pipeline's fixed order, with the shrink by `scale` when it is below
// 1 (a pane's fit) and the turn by the alignment's angle, weighted when
// `weighted` (the saved picture) and by the nearest pixel otherwise, the
// corners it adds in `fill`.
PipelinePasses LayerPasses(const LayerRule& rule, const Alignment& alignment, double scale, bool weighted,
                           draw::COLORREF fill);

}  // namespace compose
