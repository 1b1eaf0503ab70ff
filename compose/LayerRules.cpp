#include "compose/LayerRules.h"

#include "imaging/ChannelFilter.h"
#include "imaging/GrayFilter.h"
#include "imaging/GrayThenChannelFilter.h"
#include "imaging/GreyLevel.h"

namespace compose {

std::uint32_t LayerRule::operator()(std::uint32_t word) const {
  constexpr std::uint32_t kKeepRed = 0xFFFF0000u;   // red and the fourth byte
  constexpr std::uint32_t kKeepCyan = 0xFF00FFFFu;  // green, blue and the fourth byte
  if (gray) word = imaging::GreyLevel(word) * 0x010101u;
  if (split) word &= keepCyan ? kKeepCyan : kKeepRed;
  return word;
}

bool ApplyRuleInPlace(std::uint32_t* pixels, int width, int height, const LayerRule& rule) {
  auto* p = reinterpret_cast<imaging::Pixel32*>(pixels);
  if (p == nullptr) return false;
  const int cyan = rule.keepCyan ? 1 : 0;
  if (rule.gray && rule.split) return imaging::CGrayThenChannelFilter(cyan).Process(p, width, height, p, width, height);
  if (rule.gray) return imaging::CGrayFilter().Process(p, width, height, p, width, height);
  if (rule.split) return imaging::CChannelFilter(cyan).Process(p, width, height, p, width, height);
  return true;
}

LayerRule LayerRuleOf(LayerSlot slot, const Alignment& alignment, bool mixed) {
  const bool first = slot == LayerSlot::kFirst;
  LayerRule rule;
  rule.gray = alignment.gray;
  rule.split = !mixed;
  // The first picture is the red eye's unless the colours are swapped.
  rule.keepCyan = first == alignment.swap;
  rule.turned = first;
  return rule;
}

PipelinePasses LayerPasses(const LayerRule& rule, const Alignment& alignment, double scale, bool weighted,
                           draw::COLORREF fill) {
  PipelineSwitches s;
  s.gray = rule.gray;
  // A pane's fit factor is always below 1; the full size is never scaled.
  s.scale = scale != 1.0;
  s.factor = scale;
  s.channel = rule.split;
  s.keepCyan = rule.keepCyan;
  s.rotate = rule.turned;
  s.warp = alignment.FirstWarp();
  // Pixels, unlike the ratios: at a pane's scale, the scaled picture's. A
  // pure turn ignores it, so its stage is kept as the same pixels.
  s.warp.offsetY = s.warp.AppliedOffsetY() * scale;
  s.weighted = weighted;
  s.fill = fill;
  return PassesOf(s);
}

}  // namespace compose
