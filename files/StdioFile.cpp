#include "files/StdioFile.h"

#include <unistd.h>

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
  file_ = nullptr;
  std::free(buffer_);
  buffer_ = nullptr;
  return ok && closed;
}

}  // namespace files
