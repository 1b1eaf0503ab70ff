/*
 * Walks ISO base media boxes within a holder. HeifBoxAt decodes one box header and clamps the box
 * to its holder. FindHeifBox steps from sibling to sibling by each box's end, and FindHeifMeta
 * searches the top-level boxes for 'meta'.
 */
#include "files/HeifBoxes.h"

#include <cstdint>

namespace files {

HeifBoxStep HeifBoxAt(ByteSpan file, std::size_t at, std::size_t end, HeifBox& box) {
  if (at >= end) return HeifBoxStep::kNoMore;
  std::uint32_t size32 = 0;
  if (end - at < 8 || !file.U32BE(at, size32)) return HeifBoxStep::kBroken;
  box.type = std::string_view(reinterpret_cast<const char*>(file.data()) + at + 4, 4);
  std::uint64_t size = size32;
  std::size_t header = 8;
  if (size32 == 1) {
    std::uint32_t high = 0, low = 0;
    if (end - at < 16 || !file.U32BE(at + 8, high) || !file.U32BE(at + 12, low)) return HeifBoxStep::kBroken;
    size = (std::uint64_t{high} << 32) | low;
    header = 16;
  } else if (size32 == 0) {
    size = end - at;
  }
  // Because size is at least the 8-byte header, box.end always lies past at, so a walk always
  // moves forward.
  if (size < header) return HeifBoxStep::kBroken;
  box.body = at + header;
  // With at 100, holder end 200 and size 150, box.end becomes 200 and kCut is returned.
  if (size > end - at) {
    box.end = end;
    return HeifBoxStep::kCut;
  }
  box.end = at + static_cast<std::size_t>(size);
  return HeifBoxStep::kBox;
}

std::optional<HeifBox> FindHeifBox(ByteSpan file, std::size_t from, std::size_t end, std::string_view type,
                                   bool& damaged) {
  HeifBox box;
  for (std::size_t at = from;; at = box.end) {
    const HeifBoxStep step = HeifBoxAt(file, at, end, box);
    if (step == HeifBoxStep::kNoMore || step == HeifBoxStep::kBroken) {
      // damaged is only ever set, never cleared, so it gathers across every call that shares the
      // flag.
      damaged = damaged || step == HeifBoxStep::kBroken;
      return std::nullopt;
    }
    if (step == HeifBoxStep::kCut) damaged = true;
    if (box.type == type) return box;
    if (step == HeifBoxStep::kCut) return std::nullopt;
  }
}

std::optional<HeifBox> FindHeifMeta(ByteSpan file, bool& damaged) {
  std::optional<HeifBox> meta = FindHeifBox(file, 0, file.size(), "meta", damaged);
  // The four bytes of version and flags must exist but are not skipped: body still points at them.
  if (!meta || meta->end - meta->body < 4) return std::nullopt;
  return meta;
}

}  // namespace files
