#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "files/ByteSpan.h"

namespace files {

// What an APP1 segment holding Exif starts with.
inline constexpr std::string_view kExifSignature{"Exif\0\0", 6};

// The Exif block of a JPEG file (the body of its APP1 "Exif\0\0" segment,
// signature included); empty when it has none.
std::vector<std::uint8_t> ExifBlockOf(ByteSpan jpeg);

}  // namespace files
