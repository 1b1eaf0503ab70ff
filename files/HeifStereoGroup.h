#pragma once
#include <cstdint>

#include "files/ByteSpan.h"

namespace files {

// What a HEIF file's entity groups ('meta' > 'grpl') say about a stereo
// pair. libheif reads the pictures but not the groups, so the boxes on the
// way to the group are walked here, each within the box that holds it.
enum class HeifGroupVerdict {
  kNoGroup,  // no stereo-pair group: the file is its primary picture
  kPair,     // a stereo-pair group of two entities, the left eye's first
  kRefused,  // a stereo-pair group that cannot be taken: refusal says why
};

enum class HeifGroupRefusal {
  kNone,
  kTruncated,         // a box of the group list runs past the box (or file)
                      // that holds it, or is smaller than its own header
  kNotTwoEntities,    // the group lists fewer or more than two entities, or
                      // the same one twice
  kNotTopLevelImage,  // an entity is no top-level picture of the file
};

struct HeifStereoGroup {
  HeifGroupVerdict verdict = HeifGroupVerdict::kNoGroup;
  HeifGroupRefusal refusal = HeifGroupRefusal::kNone;
  std::uint32_t groupId = 0;  // the group's own entity id
  std::uint32_t leftId = 0;
  std::uint32_t rightId = 0;
};

// Whether the bytes begin with a HEIF file type box whose brands say HEVC
// pictures ("heic", "heix", "mif1" and their kin).
bool LooksLikeHeif(ByteSpan file);

// The first stereo-pair group ('ster') of the file's top-level 'meta' box.
// Box sizes may be 64-bit, or 0 for "to the end of what holds it". Only the
// group's own boxes are judged: a damaged box before 'grpl' is left to the
// decoder. Whether the entities are pictures is the caller's to check
// (kNotTopLevelImage is never given here).
HeifStereoGroup ReadHeifStereoGroup(ByteSpan file);

}  // namespace files
