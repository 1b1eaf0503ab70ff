#pragma once
#include <optional>
#include <string>

#include "cli/CliOptions.h"
#include "compose/Composition.h"
#include "draw/Bitmap.h"
#include "draw/Rect.h"

namespace cli {

// The rectangle of the full-size 3D picture a save writes: the saved frame,
// or the marked rectangle at the scale of the pane it was marked on (parts
// of it outside the picture black); nullopt with the reason none can be
// written. Both pictures must be in the composition.
struct SavedPart {
  std::optional<draw::Rect> rect;
  std::string refusal;
};
SavedPart PartToSave(const compose::Composition& composition, const CliOptions& options, double paneScale);

// The rectangle of the 3D picture, made band by band, top down, rect.width
// wide, each band handed to the sink as it is made; FALSE when a band could
// not be made, a streamed picture's rows failed or the sink refused a band.
// Uses the pictures up.
bool RenderSavedBands(compose::Composition& composition, const draw::Rect& rect, int bandRows,
                      const compose::Composition::BandSink& sink);

// Rows a band of the saved picture holds: a few megabytes of a large
// picture, enough that each band is a long run of work for either core.
constexpr int kSavedBandRows = 128;

}  // namespace cli
