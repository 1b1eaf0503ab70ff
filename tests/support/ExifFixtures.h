#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "files/ExifRewrite.h"
#include "support/PictureFixtures.h"

namespace fixtures {

// A camera's Exif block as JPEG files carry it after "Exif\0\0", in either
// byte order: the primary directory (Make "Cam", Orientation 6, a strip
// offset), the Exif directory (ExposureTime 1/250, DateTimeOriginal
// "2024:05:06 07:08:09", PixelXDimension 4000, an 8-byte maker note), the
// GPS directory (LatitudeRef "N", Latitude 35/1 40/1 1234/100) and a second
// directory holding a 4-byte thumbnail.
Bytes MakeCameraExif(bool bigEndian);

// Offsets in that block, for tests that break it.
namespace camera_exif {
constexpr std::size_t kPrimary = 8;
constexpr std::size_t kExif = 74;                // after the primary's 5 fields
constexpr std::size_t kExifValues = kExif + 54;  // after its 4 fields
constexpr std::size_t kGps = kExifValues + 36;
constexpr std::size_t kThumbnailDirectory = kGps + 30 + 24;
constexpr std::size_t kSize = kThumbnailDirectory + 30 + 4;
}  // namespace camera_exif

// The Exif a written file holds, read back: a JPEG file's block (an MPO or
// JPS file's first picture), a PNG file's eXIf chunk, a TIFF file's own
// directories. Nothing when the file has none (a TIFF file: no Exif or GPS
// directory).
std::optional<files::ExifDirectories> WrittenExif(const Bytes& file);

// A directory's field by tag (null when absent), its n-th number (SHORT,
// LONG, or a rational's halves) and its text.
const files::ExifField* FindField(const std::vector<files::ExifField>& fields, std::uint16_t tag);
std::uint32_t FieldNumber(const files::ExifField* field, std::size_t n = 0);
std::string FieldText(const files::ExifField* field);

}  // namespace fixtures
