#pragma once
#include <optional>
#include <span>
#include <string_view>

namespace compose {

// How the two layers are mixed into the 3D picture. Colour is the classic
// red/cyan composition; the others trade colour for less ghosting.
enum class AnaglyphMode { Colour, HalfColour, Optimised, Dubois };

// What a mode is called on the command line: its word, and the Uzbek word
// also accepted there (the menu's labels are with the other interface texts).
struct AnaglyphModeNames {
  AnaglyphMode mode;
  std::string_view word;
  std::string_view uzbekWord;
};

// Every mode, in menu order, the default first.
std::span<const AnaglyphModeNames> AllAnaglyphModes();

// The mode a command-line word names (either language, exact spelling).
std::optional<AnaglyphMode> AnaglyphModeOfWord(std::string_view word);

const AnaglyphModeNames& NamesOf(AnaglyphMode mode);

}  // namespace compose
