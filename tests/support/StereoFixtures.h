#pragma once
#include <cstdint>
#include <functional>
#include <vector>

// Stereo files built from JPEG files, byte for byte as stereo cameras and
// side-by-side tools lay them out: for the stereo reader tests, the fuzz
// seeds and the benchmark. Needs nothing but the standard library.
namespace fixtures {

using StereoBytes = std::vector<std::uint8_t>;

// Picture kinds of a multi-picture index entry (its low 24 bits), with the
// flag of the picture that represents the file.
constexpr std::uint32_t kMpBaselinePrimary = 0x030000;
constexpr std::uint32_t kMpLargeThumbnail = 0x010001;
constexpr std::uint32_t kMpPanorama = 0x020001;
constexpr std::uint32_t kMpDisparity = 0x020002;
constexpr std::uint32_t kMpUndefined = 0x000000;  // a gain map, for one
constexpr std::uint32_t kMpRepresentative = 0x20000000;

// One 16-byte entry of the index as written.
struct MpoEntry {
  std::uint32_t attribute = 0;
  std::uint32_t size = 0;
  std::uint32_t offset = 0;  // from the index's byte-order mark; 0 for the first
  std::uint16_t depends[2] = {0, 0};
};

struct MpoPicture {
  StereoBytes jpeg;
  std::uint32_t attribute = kMpDisparity;
};

struct MpoOptions {
  bool bigEndian = true;
  // Changes the entries after they are laid out, before they are written:
  // hostile files for the refusal tests. Their number stays as it is.
  std::function<void(std::vector<MpoEntry>&)> tamper;
};

// The pictures one after the other, the first carrying an APP2 "MPF"
// segment right after its start marker whose index lists them all.
StereoBytes MakeMpo(const std::vector<MpoPicture>& pictures, const MpoOptions& options = {});

// The stereo descriptor word of a side-by-side JPEG file.
constexpr std::uint32_t kJpsMono = 0, kJpsStereo = 1;
constexpr std::uint32_t kJpsInterleaved = 1, kJpsSideBySide = 2, kJpsOverUnder = 3, kJpsAnaglyph = 4;
constexpr std::uint32_t kJpsHalfHeight = 1, kJpsHalfWidth = 2, kJpsLeftFirst = 4;
constexpr std::uint32_t JpsDescriptor(std::uint32_t media, std::uint32_t layout, std::uint32_t flags) {
  return media | layout << 8 | flags << 16;
}

// The JPEG file with an APP3 "_JPSJPS_" segment holding the descriptor
// right after its start marker.
StereoBytes WithJpsDescriptor(const StereoBytes& jpeg, std::uint32_t descriptor);

}  // namespace fixtures
