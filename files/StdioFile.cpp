#include "files/StdioFile.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace files {

StdioFile::StdioFile(int fd) {
  const int copy = dup(fd);
  if (copy < 0) return;
  file_ = fdopen(copy, "wb");
  if (file_ == nullptr) {
    close(copy);
    return;
  }
  // Without the memory the stream keeps its own small buffer.
  buffer_ = static_cast<char*>(std::malloc(kBufferBytes));
  if (buffer_ != nullptr) std::setvbuf(file_, buffer_, _IOFBF, kBufferBytes);
}

StdioFile::~StdioFile() {
  if (file_ != nullptr) std::fclose(file_);
  std::free(buffer_);
}

bool StdioFile::Close() {
  if (file_ == nullptr) return false;
  const bool ok = std::ferror(file_) == 0;
  const bool closed = std::fclose(file_) == 0;
  // The failed write's error number is the caller's to report.
  const int failure = errno;
  file_ = nullptr;
  std::free(buffer_);
  buffer_ = nullptr;
  errno = failure;
  return ok && closed;
}

}  // namespace files
