#pragma once
#include <cstddef>
#include <optional>
#include <string_view>

#include "files/ByteSpan.h"

namespace files {

// The boxes of a HEIF file as its own readers walk them (the stereo-pair
// group, the disparity adjustment): each box is read within the box that
// holds it, whatever its size field says.

// One box found within a holder: its type and where its body lies.
struct HeifBox {
  std::string_view type;
  std::size_t body = 0;  // offset of the first byte after the header
  std::size_t end = 0;   // offset one past the box's last byte
};

// kCut: a box whose header is whole but whose size runs past its holder;
// it is taken as ending with the holder, so that what it still holds can be
// recognised, and refused as cut short.
enum class HeifBoxStep { kBox, kCut, kNoMore, kBroken };

// The box at `at`, within a holder ending at `end` (never past the file).
// A size of 1 is followed by a 64-bit size; a size of 0 runs to the end of
// the holder.
HeifBoxStep HeifBoxAt(ByteSpan file, std::size_t at, std::size_t end, HeifBox& box);

// The first box of the type within [from, end); nothing when there is none
// or a box on the way cannot be read. damaged is set when a box on the way,
// or the one found, is cut short or smaller than its header.
std::optional<HeifBox> FindHeifBox(ByteSpan file, std::size_t from, std::size_t end, std::string_view type,
                                   bool& damaged);

// The file's top-level 'meta' box, whose children follow its version and
// flags; nothing when there is none or it is too short for them.
std::optional<HeifBox> FindHeifMeta(ByteSpan file, bool& damaged);

}  // namespace files
