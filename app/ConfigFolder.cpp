/*
 * Finds the user's configuration folder from the environment, preferring XDG_CONFIG_HOME and
 * falling back to HOME with /.config added.
 */
#include "app/ConfigFolder.h"

#include <cstdlib>

namespace app {
namespace {

std::string AbsoluteFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  // An unset, empty or relative value counts as missing, so the caller falls back.
  if (value == nullptr || value[0] != '/') return {};
  return value;
}

}  // namespace

std::optional<std::string> UserConfigFolder() {
  std::string config = AbsoluteFromEnvironment("XDG_CONFIG_HOME");
  if (!config.empty()) return config;
  const std::string home = AbsoluteFromEnvironment("HOME");
  if (home.empty()) return std::nullopt;
  return home + "/.config";
}

}  // namespace app
