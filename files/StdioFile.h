#pragma once
#include <cstddef>
#include <cstdio>

namespace files {

// A stdio stream over a duplicate of a descriptor, so that closing the
// stream leaves the caller's descriptor open. Close() reports whether every
// byte reached the file. Writes go out in large blocks: codecs hand over a
// few kilobytes at a time, and a picture of many megabytes would otherwise
// take thousands of system calls.
class StdioFile {
 public:
  explicit StdioFile(int fd);
  ~StdioFile();
  StdioFile(const StdioFile&) = delete;
  StdioFile& operator=(const StdioFile&) = delete;

  static constexpr std::size_t kBufferBytes = std::size_t{256} << 10;

  std::FILE* get() const { return file_; }
  bool Close();

 private:
  std::FILE* file_ = nullptr;
  char* buffer_ = nullptr;  // outlives the stream that writes through it
};

}  // namespace files
