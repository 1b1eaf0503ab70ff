#include "files/HeifStereoGroup.h"

#include <cstring>
#include <optional>

#include "files/HeifBoxes.h"

namespace files {
namespace {

HeifStereoGroup Refused(HeifGroupRefusal why) {
  HeifStereoGroup group;
  group.verdict = HeifGroupVerdict::kRefused;
  group.refusal = why;
  return group;
}

// A stereo-pair group's body: version and flags, the group's id, the
// number of entities, then each entity's id.
HeifStereoGroup ReadPairGroup(ByteSpan file, const HeifBox& ster) {
  std::uint32_t count = 0;
  if (ster.end - ster.body < 12 || !file.U32BE(ster.body + 8, count)) return Refused(HeifGroupRefusal::kTruncated);
  if (count != 2) return Refused(HeifGroupRefusal::kNotTwoEntities);
  HeifStereoGroup group;
  if (!file.U32BE(ster.body + 4, group.groupId)) return Refused(HeifGroupRefusal::kTruncated);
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
  HeifBox ftyp;
  if (HeifBoxAt(file, 0, file.size(), ftyp) != HeifBoxStep::kBox || ftyp.type != "ftyp") return false;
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
  const std::optional<HeifBox> meta = FindHeifMeta(file, damaged);
  if (!meta) return {};
  const std::optional<HeifBox> grpl = FindHeifBox(file, meta->body + 4, meta->end, "grpl", damaged);
  if (!grpl) return {};
  const std::optional<HeifBox> ster = FindHeifBox(file, grpl->body, grpl->end, "ster", damaged);
  if (damaged) return Refused(HeifGroupRefusal::kTruncated);
  if (!ster) return {};
  return ReadPairGroup(file, *ster);
}

}  // namespace files
