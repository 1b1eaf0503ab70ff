#pragma once
#include <array>
#include <string>

namespace files {

// Which of two picture files is the first (left) picture and which the
// second. A pair of names that differ only in a left/right marker ("_L" and
// "_R", "-l" and "-r", "left" and "right", in any case; a one-letter
// marker must stand apart from the letters around it) is ordered by the
// marker; any other pair by name, ignoring case, then by the whole path.
std::array<std::string, 2> OrderPicturePair(const std::string& a, const std::string& b);

// Whether the two files' names differ only in such a marker (then they are
// the two views of one pair).
bool DifferOnlyByPairMarker(const std::string& a, const std::string& b);

}  // namespace files
