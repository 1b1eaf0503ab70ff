#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "files/ByteSpan.h"

namespace files {

// One field of an Exif directory: its tag, type, count and value bytes,
// little-endian whatever order the source block used.
struct ExifField {
  std::uint16_t tag = 0;
  std::uint16_t type = 0;
  std::uint32_t count = 0;
  std::vector<std::uint8_t> value;
};

// The directories of a photograph's Exif block that describe the scene and
// the camera: the first (primary) directory, the Exif, GPS and
// interoperability directories. Pointers between them are not kept as
// fields: they are written afresh wherever the directories land.
struct ExifDirectories {
  std::vector<ExifField> primary;
  std::vector<ExifField> exif;
  std::vector<ExifField> gps;
  std::vector<ExifField> interop;
};

// Reads the directories of a TIFF-structured block (from its "II" or "MM"
// mark on), either byte order. Every read is bounds-checked and no count
// is trusted: a field whose value lies outside the block or whose type is
// unknown is left out, a directory that cannot be read is empty, a pointer
// is followed once. The embedded thumbnail's directory is never read.
// Nothing when the block has no valid header.
std::optional<ExifDirectories> ReadExifDirectories(ByteSpan tiff);

// The directories made to describe a saved picture of width x height made
// from the photograph: upright (orientation 1), its pixel size, and no
// field that points into the source file or describes its pixel layout
// (strips, tiles, thumbnail, maker note, embedded profile, padding).
ExifDirectories ForSavedPicture(ExifDirectories directories, int width, int height);

// A complete little-endian TIFF-structured block holding the directories
// (no next directory, so no thumbnail): what follows "Exif\0\0" in a JPEG
// file's APP1 segment and fills a PNG eXIf chunk. Empty when there is
// nothing to write.
std::vector<std::uint8_t> ExifBlockBytes(const ExifDirectories& directories);

// The Exif and GPS directories (with the interoperability one) laid out to
// be appended to a little-endian TIFF file at offset `base` (even); the
// offsets of the two directories in the file come back, 0 for one that
// is empty.
struct ExifSubDirectories {
  std::vector<std::uint8_t> bytes;
  std::uint32_t exifOffset = 0;
  std::uint32_t gpsOffset = 0;
};
ExifSubDirectories ExifSubDirectoryBytes(const ExifDirectories& directories, std::uint32_t base);

// Tags the saves handle themselves.
inline constexpr std::uint16_t kExifPointerTag = 0x8769;
inline constexpr std::uint16_t kGpsPointerTag = 0x8825;

// The photograph's Exif as read from a JPEG file's block (an MPO or JPS
// file's first picture included); empty directories when the file has none
// or it cannot be read.
ExifDirectories PhotographExif(ByteSpan jpegFile);

// The block a save of a width x height picture made from the photograph
// writes (ForSavedPicture, then ExifBlockBytes); empty when the photograph
// has no Exif.
std::vector<std::uint8_t> SavedExifBlock(const ExifDirectories& photograph, int width, int height);

bool IsEmpty(const ExifDirectories& directories);

}  // namespace files
