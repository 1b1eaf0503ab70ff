#pragma once
#include <string>

#include "align/PairEstimate.h"

namespace cli {

// The line --auto prints for what it found: "shift X,Y angle DEG zoom Z%
// keystone V%,H% depth P% residual M px p95 Q px", points as the decimal
// separator whatever the locale.
std::string AlignmentLine(const align::PairEstimate& found);

// Why a pair was refused, in a few words.
std::string WhyNotAligned(align::PairRefusal refusal);

// The estimate as a JSON object: every term, the residual (mean, 95th
// percentile, the four corner regions), the nearest and farthest points,
// matches, inliers and the verdict. Ends in a newline.
std::string AlignmentReportJson(const align::PairEstimate& found);

}  // namespace cli
