#pragma once
#include <cstdint>
#include <vector>

#include "files/ByteSpan.h"

namespace files {

// The Exif block of a JPEG file (the body of its APP1 "Exif\0\0" segment,
// signature included); empty when it has none.
std::vector<std::uint8_t> ExifBlockOf(ByteSpan jpeg);

// The block made fit for pictures written upright: an orientation tag in
// its first directory is set to 1 (the written pixels are already turned
// as the tag said, and a reader would turn them again). The block is
// otherwise kept byte for byte; a block that cannot be walked is kept too.
std::vector<std::uint8_t> UprightExifBlock(std::vector<std::uint8_t> block);

}  // namespace files
