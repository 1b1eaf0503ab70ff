#include "files/ExifBlock.h"

#include <cstring>

#include "files/JpegSegments.h"

namespace files {
namespace {

constexpr std::uint32_t kOrientationTag = 0x0112;
constexpr std::uint32_t kShortType = 3;
constexpr std::size_t kTiffStart = 6;  // after "Exif\0\0"

}  // namespace

std::vector<std::uint8_t> ExifBlockOf(ByteSpan jpeg) {
  const ByteSpan body = FindJpegSegment(jpeg, 0xE1, std::string_view("Exif\0\0", 6)).body;
  return std::vector<std::uint8_t>(body.data(), body.data() + body.size());
}

std::vector<std::uint8_t> UprightExifBlock(std::vector<std::uint8_t> block) {
  const ByteSpan tiff = ByteSpan(block.data(), block.size()).Sub(kTiffStart);
  std::uint32_t mark = 0;
  if (!tiff.U16BE(0, mark) || (mark != 0x4949 && mark != 0x4D4D)) return block;
  const bool little = mark == 0x4949;
  const auto u16 = [&](std::size_t at, std::uint32_t& v) { return little ? tiff.U16LE(at, v) : tiff.U16BE(at, v); };
  const auto u32 = [&](std::size_t at, std::uint32_t& v) { return little ? tiff.U32LE(at, v) : tiff.U32BE(at, v); };
  std::uint32_t ifd = 0, count = 0;
  if (!u32(4, ifd) || !u16(ifd, count)) return block;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t entry = std::size_t{ifd} + 2 + std::size_t{i} * 12;
    std::uint32_t tag = 0, type = 0;
    if (!u16(entry, tag) || !u16(entry + 2, type)) return block;
    if (tag != kOrientationTag || type != kShortType || !tiff.Has(entry + 8, 2)) continue;
    std::uint8_t* value = block.data() + kTiffStart + entry + 8;
    value[0] = little ? 1 : 0;
    value[1] = little ? 0 : 1;
  }
  return block;
}

}  // namespace files
