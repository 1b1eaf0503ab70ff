/*
 * Holds the table of anaglyph modes and their command-line words, and finds entries in it by word
 * or by mode with a linear scan over the four entries.
 */
#include "compose/AnaglyphMode.h"

#include <array>

namespace compose {
namespace {

// Kept in menu order with the default first, because AllAnaglyphModes hands this array out as it
// stands.
constexpr std::array<AnaglyphModeNames, 4> kModes{{
    {AnaglyphMode::Colour, "colour", "rangli"},
    {AnaglyphMode::HalfColour, "half", "yarim"},
    {AnaglyphMode::Optimised, "optimised", "optimal"},
    {AnaglyphMode::Dubois, "dubois", "dubois"},
}};

}  // namespace

std::span<const AnaglyphModeNames> AllAnaglyphModes() { return kModes; }

std::optional<AnaglyphMode> AnaglyphModeOfWord(std::string_view word) {
  for (const AnaglyphModeNames& names : kModes) {
    if (word == names.word || word == names.uzbekWord) return names.mode;
  }
  return std::nullopt;
}

const AnaglyphModeNames& NamesOf(AnaglyphMode mode) {
  for (const AnaglyphModeNames& names : kModes) {
    if (names.mode == mode) return names;
  }
  // A mode that has no entry in the table gets the first entry, Colour.
  return kModes.front();
}

}  // namespace compose
