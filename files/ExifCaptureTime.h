#pragma once
#include <cstdint>
#include <optional>

#include "files/ByteSpan.h"

namespace files {

// When the picture was taken, by the camera's clock, from the Exif block
// of a JPEG file: DateTimeOriginal with SubSecTimeOriginal's fraction, in
// microseconds from 1970-01-01 00:00:00 of that clock (no time zone is
// known, so only differences between pictures mean anything). Nothing
// when the file has no Exif block, no such tag, or one that is not a valid
// date and time ("0000:00:00 00:00:00", blanks, a 31st of February). Every
// read is bounds-checked: hostile blocks give nothing, never a fault.
std::optional<std::int64_t> CaptureMicroseconds(ByteSpan jpeg);

}  // namespace files
