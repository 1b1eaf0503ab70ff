/*
 * Reads and replaces the program's small files with POSIX calls. Reading opens the file through a
 * descriptor owner that closes it on every return, checks type and size with fstat, then reads
 * into a bounded buffer. Writing makes the parent folder and writes the whole content into an
 * AtomicFile before committing it.
 */
#include "files/SmallFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <new>
#include <system_error>

#include "files/AtomicFile.h"

namespace files {
namespace {

// Owns one descriptor and closes it when non-negative; copies are deleted, so it is closed only
// once.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::optional<std::string> ReadSmallFile(const std::string& path, std::size_t maxBytes) {
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (file.get() < 0) return std::nullopt;
  struct stat status {};
  if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  // A file of exactly maxBytes passes; anything larger is refused before the buffer is made.
  if (status.st_size < 0 || static_cast<unsigned long long>(status.st_size) > maxBytes) return std::nullopt;
  try {
    // One byte more than the bound: a file that grew since fstat is too
    // large all the same.
    std::string content(maxBytes + 1, '\0');
    std::size_t got = 0;
    for (;;) {
      const ssize_t n = ::read(file.get(), content.data() + got, content.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return std::nullopt;
      if (n == 0) break;
      got += static_cast<std::size_t>(n);
      // The buffer holds maxBytes + 1 bytes, so growth shows: with maxBytes 10, a file that grew
      // to 11 bytes ends here.
      if (got > maxBytes) return std::nullopt;
    }
    content.resize(got);
    return content;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

bool WriteSmallFile(const std::string& path, const std::string& content) {
  try {
    std::error_code error;
    // The error is not checked here; the Open below decides whether the write goes ahead.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    AtomicFile file;
    if (file.Open(path) != SaveError::kNone) return false;
    std::size_t written = 0;
    while (written < content.size()) {
      const ssize_t n = ::write(file.fd(), content.data() + written, content.size() - written);
      if (n < 0 && errno == EINTR) continue;
      // A write that makes no progress would loop for ever, so it ends the save, returning before
      // Commit.
      if (n <= 0) return false;
      written += static_cast<std::size_t>(n);
    }
    return file.Commit() == SaveError::kNone;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace files
