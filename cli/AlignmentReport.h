#pragma once
#include <cstdint>
#include <string>

#include <optional>
#include <string_view>

#include "align/PairEstimate.h"
#include "compose/Geometry.h"

namespace cli {

// The line --auto prints for what it found: "shift X,Y angle DEG zoom Z%
// keystone V%,H% depth P% residual M px p95 Q px", points as the decimal
// separator whatever the locale.
std::string AlignmentLine(const align::PairEstimate& found);

// Why a pair was refused, in a few words.
std::string WhyNotAligned(align::PairRefusal refusal);

// The estimate as a JSON object: every term, the residual (mean, 95th
// percentile, the four corner regions), the nearest and farthest points,
// matches, inliers and the verdict, and the frame chosen for the saved
// picture when there is one (cropX, cropY, cropWidth, cropHeight), and the
// disparity adjustment a stereo file stores (in ten-thousandths of a view's
// width) as a fraction of the width, when it stores one. Ends in a newline.
std::string AlignmentReportJson(const align::PairEstimate& found, const std::optional<draw::Rect>& crop = {},
                                std::optional<std::int32_t> storedDisparity = {});

// The geometry such a report gives (its shift and every warp term, as
// align::AlignedGeometry makes them of the estimate, and its frame), read
// back; nothing when a term is missing or is no number, or the frame is
// given in part or without an area.
std::optional<compose::Geometry> GeometryOfReport(std::string_view json);

}  // namespace cli
