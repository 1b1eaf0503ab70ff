#include "files/HeifStereoGroup.h"

#include <cstring>
#include <optional>
#include <string_view>

namespace files {
namespace {

// One box found within [from, end) of the file: its type and where its body
// lies.
struct Box {
  std::string_view type;
  std::size_t body = 0;  // offset of the first byte after the header
  std::size_t end = 0;   // offset one past the box's last byte
};

// kCut: a box whose header is whole but whose size runs past its holder;
// it is taken as ending with the holder, so that what it still holds can be
// recognised, and refused as cut short.
enum class Step { kBox, kCut, kNoMore, kBroken };

// The box at `at`, within a holder ending at `end` (never past the file).
// A size of 1 is followed by a 64-bit size; a size of 0 runs to the end of
// the holder.
Step BoxAt(ByteSpan file, std::size_t at, std::size_t end, Box& box) {
  if (at >= end) return Step::kNoMore;
  std::uint32_t size32 = 0;
  if (end - at < 8 || !file.U32BE(at, size32)) return Step::kBroken;
  box.type = std::string_view(reinterpret_cast<const char*>(file.data()) + at + 4, 4);
  std::uint64_t size = size32;
  std::size_t header = 8;
  if (size32 == 1) {
    std::uint32_t high = 0, low = 0;
    if (end - at < 16 || !file.U32BE(at + 8, high) || !file.U32BE(at + 12, low)) return Step::kBroken;
    size = (std::uint64_t{high} << 32) | low;
    header = 16;
  } else if (size32 == 0) {
    size = end - at;
  }
  if (size < header) return Step::kBroken;
  box.body = at + header;
  if (size > end - at) {
    box.end = end;
    return Step::kCut;
  }
  box.end = at + static_cast<std::size_t>(size);
  return Step::kBox;
}

// The first box of the type within [from, end); nothing when there is none
// or a box on the way cannot be read. damaged is set when a box on the way,
// or the one found, is cut short or smaller than its header.
std::optional<Box> FindBox(ByteSpan file, std::size_t from, std::size_t end, std::string_view type, bool& damaged) {
  Box box;
  for (std::size_t at = from;; at = box.end) {
    const Step step = BoxAt(file, at, end, box);
    if (step == Step::kNoMore || step == Step::kBroken) {
      damaged = damaged || step == Step::kBroken;
      return std::nullopt;
    }
    if (step == Step::kCut) damaged = true;
    if (box.type == type) return box;
    if (step == Step::kCut) return std::nullopt;
  }
}

HeifStereoGroup Refused(HeifGroupRefusal why) {
  HeifStereoGroup group;
  group.verdict = HeifGroupVerdict::kRefused;
  group.refusal = why;
  return group;
}

// A stereo-pair group's body: version and flags, the group's id, the
// number of entities, then each entity's id.
HeifStereoGroup ReadPairGroup(ByteSpan file, const Box& ster) {
  std::uint32_t count = 0;
  if (ster.end - ster.body < 12 || !file.U32BE(ster.body + 8, count)) return Refused(HeifGroupRefusal::kTruncated);
  if (count != 2) return Refused(HeifGroupRefusal::kNotTwoEntities);
  HeifStereoGroup group;
  if (ster.end - ster.body < 20 || !file.U32BE(ster.body + 12, group.leftId) ||
      !file.U32BE(ster.body + 16, group.rightId)) {
    return Refused(HeifGroupRefusal::kTruncated);
  }
  if (group.leftId == group.rightId) return Refused(HeifGroupRefusal::kNotTwoEntities);
  group.verdict = HeifGroupVerdict::kPair;
  return group;
}

bool IsHevcBrand(ByteSpan brand) {
  static constexpr const char* kBrands[] = {"heic", "heix", "heim", "heis", "hevc", "hevx", "mif1", "msf1"};
  for (const char* known : kBrands) {
    if (std::memcmp(brand.data(), known, 4) == 0) return true;
  }
  return false;
}

}  // namespace

bool LooksLikeHeif(ByteSpan file) {
  Box ftyp;
  if (BoxAt(file, 0, file.size(), ftyp) != Step::kBox || ftyp.type != "ftyp") return false;
  // The major brand, a minor version, then the compatible brands.
  for (std::size_t at = ftyp.body; at + 4 <= ftyp.end; at += at == ftyp.body ? 8 : 4) {
    if (IsHevcBrand(file.Sub(at, 4))) return true;
  }
  return false;
}

HeifStereoGroup ReadHeifStereoGroup(ByteSpan file) {
  // Damage before the group list is the decoder's to judge; from the list
  // on, the file says it holds groups and is refused when it cannot show
  // them whole.
  bool damaged = false;
  const std::optional<Box> meta = FindBox(file, 0, file.size(), "meta", damaged);
  // 'meta' is a full box: its children follow a version and flags.
  if (!meta || meta->end - meta->body < 4) return {};
  const std::optional<Box> grpl = FindBox(file, meta->body + 4, meta->end, "grpl", damaged);
  if (!grpl) return {};
  const std::optional<Box> ster = FindBox(file, grpl->body, grpl->end, "ster", damaged);
  if (damaged) return Refused(HeifGroupRefusal::kTruncated);
  if (!ster) return {};
  return ReadPairGroup(file, *ster);
}

}  // namespace files
