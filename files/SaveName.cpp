/*
 * Checks whether a save may go to a name and gives a bare name a default extension, always judging
 * only the text after the last '/'.
 */
#include "files/SaveName.h"

namespace files {
namespace {

std::string_view LastComponent(std::string_view name) {
  const std::size_t slash = name.find_last_of('/');
  return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

}  // namespace

bool NamesAFolder(std::string_view name) {
  const std::string_view last = LastComponent(name);
  return last.empty() || last == "." || last == "..";
}

SaveError CheckSaveName(const std::string& name) {
  if (NamesAFolder(name)) return SaveError::kNotAFile;
  if (ChooseEncoder(name) == nullptr) return SaveError::kNoEncoder;
  return SaveError::kNone;
}

std::string WithDefaultExtension(const std::string& name, std::string_view extension) {
  // With extension "png", "out/shot" becomes "out/shot.png"; "out/", a name whose ExtensionOf is
  // not empty, and an empty extension all come back unchanged.
  if (LastComponent(name).empty() || !ExtensionOf(name).empty() || extension.empty()) return name;
  std::string named = name;
  named += '.';
  named += extension;
  return named;
}

}  // namespace files
