#pragma once
#include <optional>
#include <string>

namespace app {

// The user's configuration folder: $XDG_CONFIG_HOME, or ~/.config; nothing
// when neither XDG_CONFIG_HOME nor HOME gives an absolute folder.
std::optional<std::string> UserConfigFolder();

}  // namespace app
