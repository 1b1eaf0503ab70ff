#include "files/StdioFile.h"

#include <unistd.h>

namespace files {

StdioFile::StdioFile(int fd) {
  const int copy = dup(fd);
  if (copy < 0) return;
  file_ = fdopen(copy, "wb");
  if (file_ == nullptr) close(copy);
}

StdioFile::~StdioFile() {
  if (file_ != nullptr) std::fclose(file_);
}

bool StdioFile::Close() {
  if (file_ == nullptr) return false;
  const bool ok = std::ferror(file_) == 0;
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  return ok && closed;
}

}  // namespace files
