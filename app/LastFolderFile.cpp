/*
 * Keeps one absolute folder path in a one-line file. Read accepts the path only if it still names
 * an existing directory. Write replaces the file through AtomicFile.
 */
#include "app/LastFolderFile.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "app/ConfigFolder.h"
#include "files/AtomicFile.h"
#include "files/SmallRegularFile.h"

namespace app {

std::optional<LastFolderFile> LastFolderFile::FromEnvironment() {
  const std::optional<std::string> config = UserConfigFolder();
  if (!config) return std::nullopt;
  return LastFolderFile(*config + "/tavrin/last-folder");
}

std::string LastFolderFile::Read() const {
  // A path and its newline; anything else there (a FIFO, a device, a file
  // of gigabytes) is no remembered folder, and must not hold up the start.
  const std::optional<std::string> content = files::ReadSmallRegularFile(path_, files::kLongestPathBytes + 1);
  if (!content) return {};
  // Only the text up to the first newline counts; a file with no newline is taken whole.
  const std::string folder = content->substr(0, content->find('\n'));
  std::error_code error;
  // Relative paths are refused; the error_code form turns an unreadable path into "" rather than
  // an exception.
  if (folder.empty() || folder[0] != '/' || !std::filesystem::is_directory(folder, error)) return {};
  return folder;
}

bool LastFolderFile::Write(const std::string& folder) const {
  // A newline would cut the line short when Read takes the text up to it.
  if (folder.empty() || folder.find('\n') != std::string::npos) return false;
  try {
    std::error_code error;
    // An error here is ignored; Open then reports the failure.
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), error);
    files::AtomicFile file;
    if (file.Open(path_) != files::SaveError::kNone) return false;
    const std::string line = folder + '\n';
    std::size_t written = 0;
    while (written < line.size()) {
      const ssize_t n = ::write(file.fd(), line.data() + written, line.size() - written);
      if (n < 0 && errno == EINTR) continue;
      // A write of 0 bytes counts as failure, so the loop cannot spin forever.
      if (n <= 0) return false;
      written += static_cast<std::size_t>(n);
    }
    return file.Commit() == files::SaveError::kNone;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace app
