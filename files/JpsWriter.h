#pragma once
#include "files/PictureEncoders.h"
#include "files/StereoViews.h"

namespace files {

// Writes the pair as a side-by-side JPEG file the way such files are
// usually laid out: both views at full size, the right eye's view in the
// left half (cross-eyed order), with an APP3 "_JPSJPS_" descriptor that
// says so (stereo, side by side, right view first, no halving).
EncodeStatus WriteJps(const StereoViews& views, const StereoWriteOptions& options, int fd);

// The same, into memory. May throw std::bad_alloc.
EncodeStatus EncodeJps(const StereoViews& views, const StereoWriteOptions& options, std::vector<std::uint8_t>& out);

}  // namespace files
