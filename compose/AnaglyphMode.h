#pragma once
#include <optional>
#include <span>
#include <string_view>

namespace compose {

// How the two layers are mixed into the 3D picture. Colour is the classic
// red/cyan composition; the others trade colour for less ghosting.
enum class AnaglyphMode { Colour, HalfColour, Optimised, Dubois };

// Everything a mode is called: its command-line word, the Uzbek word also
// accepted there, and its menu label.
struct AnaglyphModeNames {
  AnaglyphMode mode;
  std::string_view word;
  std::string_view uzbekWord;
  std::string_view menuLabel;
};

// Every mode, in menu order, the default first.
std::span<const AnaglyphModeNames> AllAnaglyphModes();

// The mode a command-line word names (either language, exact spelling).
std::optional<AnaglyphMode> AnaglyphModeOfWord(std::string_view word);

const AnaglyphModeNames& NamesOf(AnaglyphMode mode);

}  // namespace compose
