/*
 * Decides whether two picture paths are the two views of one pair, and which comes first. Both
 * public functions reduce each path to its lower-cased last component. They try each marker in
 * both directions through DiffersOnlyByMarker, which puts the right word in place of one
 * occurrence of the left word and compares the result.
 */
#include "files/PairOrder.h"

#include "files/NameCase.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace files {
namespace {

// Everything after the last '/', or the whole path when there is none: "a/b/img_L.jpg" gives
// "img_L.jpg".
std::string NameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool IsLetterOrDigit(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

struct Marker {
  std::string_view left;
  std::string_view right;
};
// Tried in this order, so whole words are checked before single letters.
constexpr Marker kMarkers[] = {{"left", "right"}, {"l", "r"}};

// Whether the lower-case name `left` holds the marker's left word at some
// place where putting the right word instead gives `right`.
bool DiffersOnlyByMarker(const std::string& left, const std::string& right, const Marker& marker) {
  const bool oneLetter = marker.left.size() == 1;
  // The search restarts one past each hit, so every occurrence, overlapping ones included, gets
  // its own try.
  for (std::size_t at = left.find(marker.left); at != std::string::npos; at = left.find(marker.left, at + 1)) {
    const std::size_t end = at + marker.left.size();
    // "ball" and "balr" are no pair; "img_l1" and "img_r1" are.
    if (oneLetter && ((at > 0 && IsLetterOrDigit(left[at - 1])) || (end < left.size() && IsLetter(left[end])))) {
      continue;
    }
    // For "img_l1" with the hit at 4, the result is "img_" + "r" + "1" = "img_r1".
    std::string swapped = left.substr(0, at);
    swapped += marker.right;
    swapped += left.substr(end);
    if (swapped == right) return true;
  }
  return false;
}

}  // namespace

bool DifferOnlyByPairMarker(const std::string& a, const std::string& b) {
  const std::string nameA = LowerCase(NameOf(a));
  const std::string nameB = LowerCase(NameOf(b));
  for (const Marker& marker : kMarkers) {
    if (DiffersOnlyByMarker(nameA, nameB, marker) || DiffersOnlyByMarker(nameB, nameA, marker)) return true;
  }
  return false;
}

std::array<std::string, 2> OrderPicturePair(const std::string& a, const std::string& b) {
  const std::string nameA = LowerCase(NameOf(a));
  const std::string nameB = LowerCase(NameOf(b));
  for (const Marker& marker : kMarkers) {
    // The name holding the left marker goes first, so "x_R.jpg" and "x_L.jpg" come back as {b, a}.
    if (DiffersOnlyByMarker(nameA, nameB, marker)) return {a, b};
    if (DiffersOnlyByMarker(nameB, nameA, marker)) return {b, a};
  }
  if (nameA != nameB) return nameA < nameB ? std::array{a, b} : std::array{b, a};
  // Names equal apart from case, or paths in different folders, fall to this case-sensitive
  // comparison of whole paths.
  return a <= b ? std::array{a, b} : std::array{b, a};
}

}  // namespace files
