/*
 * Builds the file dialogs' filter strings from the pattern lists that files/ supplies; each whole
 * filter ends with an extra bar.
 */
#include "res/DialogFilters.h"

#include "files/FormatLists.h"
#include "res/WindowTexts.h"

namespace res {

std::string FilterEntry(std::string_view description, std::span<const std::string> patterns) {
  std::string joined;
  for (const std::string& pattern : patterns) {
    // Semicolons join the patterns, as in "*.a;*.b"; an empty list leaves the pattern field empty.
    if (!joined.empty()) joined += ';';
    joined += pattern;
  }
  return std::string(description) + " (" + files::ListInWords(patterns, ", ") + ")|" + joined + "|";
}

std::string PictureDialogFilter() {
  return FilterEntry(Text(TextId::kPicturesFilter), files::DialogPatterns(false)) + "|";
}

std::string StereoPairDialogFilter() {
  return FilterEntry(Text(TextId::kPicturesFilter), files::DialogPatterns(true)) + "|";
}

}  // namespace res
