/*
 * Reads a small regular file under a hard size bound and replaces such a file whole. The reader
 * opens through a descriptor owner that closes on every path, refuses anything fstat does not call
 * regular, and reads into a buffer one byte longer than maxBytes. The writer makes the folder,
 * writes through an AtomicFile and commits it.
 */
#include "files/SmallRegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <new>
#include <system_error>
#include <cstdint>

#include "files/AtomicFile.h"

namespace files {
namespace {

// Opens in the constructor and closes in the destructor only when the open succeeded; copies are
// deleted, so the descriptor is never closed twice.
class ReadDescriptor {
 public:
  explicit ReadDescriptor(const std::string& path)
      // Non-blocking: opening a FIFO for reading would otherwise wait for a
      // writer for ever. No controlling terminal from a terminal device.
      : fd_(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)) {}
  ~ReadDescriptor() {
    if (fd_ >= 0) close(fd_);
  }
  ReadDescriptor(const ReadDescriptor&) = delete;
  ReadDescriptor& operator=(const ReadDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::optional<std::string> ReadSmallRegularFile(const std::string& path, std::size_t maxBytes) {
  const ReadDescriptor fd(path);
  struct stat st {};
  // A failed open leaves -1, and short-circuit evaluation then skips fstat.
  if (fd.get() < 0 || fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  if (st.st_size < 0 || static_cast<std::uint64_t>(st.st_size) > maxBytes) return std::nullopt;
  // One byte more than allowed tells a file that grew since the check.
  std::string content(maxBytes + 1, '\0');
  std::size_t filled = 0;
  // The loop ends when the buffer is full, so at most maxBytes + 1 bytes are ever read, however
  // much the file grew.
  while (filled < content.size()) {
    const ssize_t n = read(fd.get(), content.data() + filled, content.size() - filled);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    filled += static_cast<std::size_t>(n);
  }
  // With maxBytes 4096, a file that grew to 5000 bytes fills all 4097 bytes and is refused here.
  if (filled > maxBytes) return std::nullopt;
  content.resize(filled);
  return content;
}

bool WriteSmallFile(const std::string& path, const std::string& content) {
  try {
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    AtomicFile file;
    if (file.Open(path) != SaveError::kNone) return false;
    std::size_t written = 0;
    while (written < content.size()) {
      const ssize_t n = ::write(file.fd(), content.data() + written, content.size() - written);
      if (n < 0 && errno == EINTR) continue;
      // A write that makes no progress would loop for ever, so it ends the save before Commit.
      if (n <= 0) return false;
      written += static_cast<std::size_t>(n);
    }
    return file.Commit() == SaveError::kNone;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace files
