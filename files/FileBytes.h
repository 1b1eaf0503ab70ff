#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "draw/PixelMemory.h"
#include "files/ByteSpan.h"

namespace files {

// The whole content of one picture file, read once so that every decoder
// works on memory and none ever opens a file by name itself (some readers
// would retry a missing name with other extensions, or follow the name to a
// different file than the one checked).
class FileBytes {
 public:
  FileBytes() = default;
  ~FileBytes();
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;

  // Reads the file when the path names a regular file, checked on the path
  // and again on the opened descriptor, which must be the same file. FALSE
  // for a directory, FIFO, device, socket, an empty or oversized file, a
  // read error or no memory; the content is then empty.
  bool Read(const std::string& path);

  ByteSpan Span() const { return ByteSpan(reinterpret_cast<const std::uint8_t*>(block_.data), size_); }

  // Files larger than this are no picture the program can hold: a 32-bit
  // bitmap of the largest accepted size fits with room to spare.
  static constexpr std::size_t kMaxFileBytes = std::size_t{1} << 30;

 private:
  void Release();

  // Held in the pixel arrays' memory: large files get the same cheap,
  // huge-page backed mappings as the pictures made from them.
  draw::PixelBlock block_;
  std::size_t size_ = 0;
};

}  // namespace files
