/*
 * Finds a stereo HEIF file's disparity adjustment by walking its boxes directly. The stereo group
 * supplies the group, left and right ids. The 'ipco' container is scanned for 'dadj' properties
 * and their 1-based places. Every 'ipma' box in 'iprp' is then read to see which of those places
 * each wanted id is associated with. The first hit among group, left and right, in that order, is
 * decoded from its box body. Any box that cannot be read whole ends the search with nothing.
 */
#include "files/HeifDisparity.h"

#include <array>
#include <vector>

#include "files/HeifBoxes.h"
#include "files/HeifStereoGroup.h"

namespace files {
namespace {

// The 1-based indices of the 'dadj' properties among a property
// container's children, and where each one's body lies.
struct Adjustments {
  // Parallel with box: index[d] is where box[d] stands among ipco's children.
  std::vector<std::uint32_t> index;
  std::vector<HeifBox> box;
};

bool ListAdjustments(ByteSpan file, const HeifBox& ipco, Adjustments& found) {
  HeifBox box;
  std::uint32_t index = 0;
  // Every child box counts toward the index, not only 'dadj' ones, because association indices
  // number all properties of the container. A step that is neither a box nor the end makes the
  // whole list fail.
  for (std::size_t at = ipco.body;; at = box.end) {
    const HeifBoxStep step = HeifBoxAt(file, at, ipco.end, box);
    if (step == HeifBoxStep::kNoMore) return true;
    if (step != HeifBoxStep::kBox) return false;
    ++index;
    if (box.type == "dadj") {
      found.index.push_back(index);
      found.box.push_back(box);
    }
  }
}

// A 'dadj' body: version and flags, then the signed adjustment; nothing
// for a value beyond a whole view's width either way.
std::optional<std::int32_t> AdjustmentOf(ByteSpan file, const HeifBox& dadj) {
  constexpr std::int32_t kWholeWidth = 10000;
  std::uint32_t raw = 0;
  // The body must hold at least eight bytes: four of version and flags, then the value at body+4.
  if (dadj.end - dadj.body < 8 || !file.U32BE(dadj.body + 4, raw)) return std::nullopt;
  // The big-endian word is read unsigned and reinterpreted as two's complement, so 0xFFFFFF9C
  // gives -100.
  const auto value = static_cast<std::int32_t>(raw);
  if (value < -kWholeWidth || value > kWholeWidth) return std::nullopt;
  return value;
}

// Which 'dadj' (its place in `found`) an association box gives each of the
// wanted entities, in the wanted order; false when the box is cut short.
bool ReadAssociations(ByteSpan file, const HeifBox& ipma, const Adjustments& found,
                      const std::array<std::uint32_t, 3>& wanted, std::array<int, 3>& chosen) {
  std::uint32_t versionAndFlags = 0, entries = 0;
  if (ipma.end - ipma.body < 8 || !file.U32BE(ipma.body, versionAndFlags) || !file.U32BE(ipma.body + 4, entries)) {
    return false;
  }
  // Version 1 or higher stores 32-bit entity ids and version 0 stores 16-bit ones. Flag bit 0
  // makes each association two bytes instead of one.
  const bool longIds = (versionAndFlags >> 24) >= 1;
  const bool longIndices = (versionAndFlags & 1) != 0;
  std::size_t at = ipma.body + 8;
  for (std::uint32_t e = 0; e < entries; ++e) {
    std::uint32_t id = 0, count = 0;
    const std::size_t idBytes = longIds ? 4 : 2;
    if (ipma.end - at < idBytes + 1) return false;
    if (!(longIds ? file.U32BE(at, id) : file.U16BE(at, id)) || !file.U8(at + idBytes, count)) return false;
    at += idBytes + 1;
    const std::size_t each = longIndices ? 2 : 1;
    // Dividing the remaining bytes, rather than multiplying count by the entry size, keeps this
    // check from overflowing.
    if ((ipma.end - at) / each < count) return false;
    for (std::uint32_t a = 0; a < count; ++a, at += each) {
      std::uint32_t raw = 0;
      if (!(longIndices ? file.U16BE(at, raw) : file.U8(at, raw))) return false;
      // The top bit of each association is masked off. 0x8003 in the two-byte form and 0x83 in the
      // one-byte form both give property index 3.
      const std::uint32_t index = raw & (longIndices ? 0x7FFFu : 0x7Fu);
      for (std::size_t d = 0; d < found.index.size(); ++d) {
        if (found.index[d] != index) continue;
        for (std::size_t w = 0; w < wanted.size(); ++w) {
          // Only the first association found for an entity is kept, across all ipma boxes in file
          // order.
          if (wanted[w] == id && chosen[w] < 0) chosen[w] = static_cast<int>(d);
        }
      }
    }
  }
  return true;
}

}  // namespace

std::optional<std::int32_t> HeifDisparityAdjustment(ByteSpan file) {
  const HeifStereoGroup group = ReadHeifStereoGroup(file);
  if (group.verdict != HeifGroupVerdict::kPair) return std::nullopt;
  bool damaged = false;
  const std::optional<HeifBox> meta = FindHeifMeta(file, damaged);
  if (!meta) return std::nullopt;
  // meta is a full box: four bytes of version and flags precede its children.
  const std::optional<HeifBox> iprp = FindHeifBox(file, meta->body + 4, meta->end, "iprp", damaged);
  if (!iprp || damaged) return std::nullopt;
  const std::optional<HeifBox> ipco = FindHeifBox(file, iprp->body, iprp->end, "ipco", damaged);
  Adjustments found;
  if (!ipco || damaged || !ListAdjustments(file, *ipco, found) || found.index.empty()) return std::nullopt;

  // The group's own property first, then either eye's.
  const std::array<std::uint32_t, 3> wanted{group.groupId, group.leftId, group.rightId};
  std::array<int, 3> chosen{-1, -1, -1};
  HeifBox box;
  for (std::size_t at = iprp->body;; at = box.end) {
    const HeifBoxStep step = HeifBoxAt(file, at, iprp->end, box);
    if (step == HeifBoxStep::kNoMore) break;
    if (step != HeifBoxStep::kBox) return std::nullopt;
    // Every ipma box in iprp is read, not just the first.
    if (box.type == "ipma" && !ReadAssociations(file, box, found, wanted, chosen)) return std::nullopt;
  }
  for (int d : chosen) {
    // The first entity in wanted order that has any 'dadj' decides. If its value is out of range
    // the result is nothing, and later entities are not tried.
    if (d >= 0) return AdjustmentOf(file, found.box[static_cast<std::size_t>(d)]);
  }
  return std::nullopt;
}

}  // namespace files
