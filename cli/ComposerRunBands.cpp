#include "cli/ComposerRunBands.h"

#include <algorithm>
#include <cstdint>

#include "compose/CompositeGeometry.h"
#include "compose/SharedArea.h"

namespace cli {
namespace {

constexpr const char* kNothingMarked = "the marked region is empty (it has no width or no height)";
constexpr const char* kNothingMarkedShared = "no part of the marked region is seen by both eyes";
constexpr const char* kMarkedTooLarge = "the marked region could not be cut out (it is too large to be made)";
constexpr const char* kFrameNotShared = "no part of the --crop frame is seen by both eyes";
constexpr const char* kNoOverlap = "the two pictures do not overlap once aligned: both eyes see nothing";

// Where a marked rectangle of `span` pixels starting at `at` lies along a
// side of the picture `limit` long: where it was marked, or, when it misses
// the picture altogether, just before it (all black either way, and within
// the range of the rectangle's coordinates).
int Placed(std::int64_t at, int span, int limit) { return at >= limit || at + span <= 0 ? -span : static_cast<int>(at); }

}  // namespace

SavedPart PartToSave(const compose::Composition& composition, const CliOptions& o, double paneScale) {
  const compose::FullPictureGeometry full = composition.FullGeometry();
  if (!o.region) {
    if (!o.cropCommon && !o.alignment.crop) return {draw::Rect{0, 0, full.size.width, full.size.height}, {}};
    const draw::Rect saved = composition.SavedRect();
    if (saved.IsEmpty()) return {std::nullopt, o.alignment.crop ? kFrameNotShared : kNoOverlap};
    return {saved, {}};
  }
  const compose::MarkedCorners corners{o.region->x1, o.region->y1, o.region->x2, o.region->y2};
  const compose::MarkedRect marked = compose::MarkedRegionRect(corners, paneScale, full.placement);
  if (o.cropCommon) {
    const draw::Rect kept = compose::MarkedPartOf(marked, composition.SharedRect());
    if (kept.IsEmpty()) return {std::nullopt, kNothingMarkedShared};
    return {kept, {}};
  }
  if (marked.width <= 0 || marked.height <= 0) return {std::nullopt, kNothingMarked};
  if (static_cast<std::uint64_t>(marked.width) * static_cast<std::uint64_t>(marked.height) > draw::kMaxBitmapPixels) {
    return {std::nullopt, kMarkedTooLarge};
  }
  const int left = Placed(marked.x, marked.width, full.size.width);
  const int top = Placed(marked.y, marked.height, full.size.height);
  return {draw::Rect{left, top, left + marked.width, top + marked.height}, {}};
}

bool RenderSavedBands(compose::Composition& composition, const draw::Rect& rect, int bandRows,
                      const compose::Composition::BandSink& sink) {
  return composition.RenderBands(rect, bandRows, sink);
}

}  // namespace cli
