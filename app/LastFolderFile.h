#pragma once
#include <optional>
#include <string>

namespace app {

// The one thing the program remembers between runs: the folder of the last
// picture opened or saved, a one-line file in the user's configuration
// folder ($XDG_CONFIG_HOME/tavrin/last-folder, or ~/.config/...).
class LastFolderFile {
 public:
  explicit LastFolderFile(std::string path) : path_(std::move(path)) {}

  // Where the file belongs by the environment; nothing when neither
  // XDG_CONFIG_HOME nor HOME gives an absolute folder.
  static std::optional<LastFolderFile> FromEnvironment();

  // The folder written last; "" when there is no file, it is no regular
  // file or longer than a path, or it names no folder that exists now.
  std::string Read() const;
  // Replaces the file as a whole (never a half-written one), making its
  // folder first. FALSE when it cannot be written: remembering is a
  // convenience, so the caller carries on.
  bool Write(const std::string& folder) const;

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace app
