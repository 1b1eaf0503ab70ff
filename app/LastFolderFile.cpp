#include "app/LastFolderFile.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "files/AtomicFile.h"
#include "files/SmallRegularFile.h"

namespace app {
namespace {

std::string AbsoluteFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] != '/') return {};
  return value;
}

}  // namespace

std::optional<LastFolderFile> LastFolderFile::FromEnvironment() {
  std::string config = AbsoluteFromEnvironment("XDG_CONFIG_HOME");
  if (config.empty()) {
    const std::string home = AbsoluteFromEnvironment("HOME");
    if (home.empty()) return std::nullopt;
    config = home + "/.config";
  }
  return LastFolderFile(config + "/tavrin/last-folder");
}

std::string LastFolderFile::Read() const {
  // A path and its newline; anything else there (a FIFO, a device, a file
  // of gigabytes) is no remembered folder, and must not hold up the start.
  const std::optional<std::string> content = files::ReadSmallRegularFile(path_, files::kLongestPathBytes + 1);
  if (!content) return {};
  const std::string folder = content->substr(0, content->find('\n'));
  std::error_code error;
  if (folder.empty() || folder[0] != '/' || !std::filesystem::is_directory(folder, error)) return {};
  return folder;
}

bool LastFolderFile::Write(const std::string& folder) const {
  if (folder.empty() || folder.find('\n') != std::string::npos) return false;
  try {
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), error);
    files::AtomicFile file;
    if (file.Open(path_) != files::SaveError::kNone) return false;
    const std::string line = folder + '\n';
    std::size_t written = 0;
    while (written < line.size()) {
      const ssize_t n = ::write(file.fd(), line.data() + written, line.size() - written);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      written += static_cast<std::size_t>(n);
    }
    return file.Commit() == files::SaveError::kNone;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace app
