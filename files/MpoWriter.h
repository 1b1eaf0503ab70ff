#pragma once
#include "files/PictureEncoders.h"
#include "files/StereoViews.h"

namespace files {

// Writes the pair as a multi-picture file, as stereo cameras write it: the
// left view's JPEG stream carrying the index in an APP2 "MPF" segment (two
// entries: the left view typed Baseline MP Primary Image and marked as the
// representative picture, the right view typed Disparity Image), then the
// right view's stream. Each view carries its MP attributes: its viewpoint
// number (1 for the left, 2 for the right; both name 1 as the base
// viewpoint), with the convergence angle and the baseline marked unknown.
// The options' Exif, made for the views (upright, their size, no
// thumbnail), goes in the first view ahead of the index (Exif wants to come
// first); a block too large for a segment is left out. Both views must be of one size.
EncodeStatus WriteMpo(const StereoViews& views, const StereoWriteOptions& options, int fd);

// The same, into memory (what WriteMpo writes). May throw std::bad_alloc.
EncodeStatus EncodeMpo(const StereoViews& views, const StereoWriteOptions& options, std::vector<std::uint8_t>& out);

}  // namespace files
