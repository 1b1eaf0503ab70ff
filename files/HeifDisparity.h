#pragma once
#include <cstdint>
#include <optional>

#include "files/ByteSpan.h"

namespace files {

// The horizontal disparity adjustment a stereo HEIF file stores for its
// pair: the standard 'dadj' item property, in ten-thousandths of a view's
// width (-10000 to 10000; positive moves the zero-parallax plane away), as
// associated with the stereo-pair group or, failing that, with the left or
// the right eye's picture. Nothing when the file has no stereo-pair group,
// no such property, or its boxes cannot be read whole.
std::optional<std::int32_t> HeifDisparityAdjustment(ByteSpan file);

}  // namespace files
