#include "compose/AnaglyphMode.h"

#include <array>

namespace compose {
namespace {

constexpr std::array<AnaglyphModeNames, 4> kModes{{
    {AnaglyphMode::Colour, "colour", "rangli", "Rangli"},
    {AnaglyphMode::HalfColour, "half", "yarim", "Yarim rangli"},
    {AnaglyphMode::Optimised, "optimised", "optimal", "Optimallashtirilgan"},
    {AnaglyphMode::Dubois, "dubois", "dubois", "Dubois"},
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
  return kModes.front();
}

}  // namespace compose
