#pragma once
#include <cstdio>

namespace files {

// A stdio stream over a duplicate of a descriptor, so that closing the
// stream leaves the caller's descriptor open. Close() reports whether every
// byte reached the file.
class StdioFile {
 public:
  explicit StdioFile(int fd);
  ~StdioFile();
  StdioFile(const StdioFile&) = delete;
  StdioFile& operator=(const StdioFile&) = delete;

  std::FILE* get() const { return file_; }
  bool Close();

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace files
