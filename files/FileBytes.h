#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "files/ByteSpan.h"

namespace files {

// The content of one picture file, mapped read-only so that every decoder
// works on memory and none ever opens a file by name itself (some readers
// would retry a missing name with other extensions, or follow the name to a
// different file than the one checked). Only the pages a decoder touches
// are ever read, and they stay the file's own cache pages: a small picture
// padded to a gigabyte costs no more memory than the picture.
//
// The mapping is private, so nothing the program does reaches the file. A
// file cut short by another program while it is mapped would end the
// program with SIGBUS at the first page past its new end; here that page
// reads as zeros instead and the mapping says it was cut (CutShort), so
// that the file's read fails and nothing else does.
class FileBytes {
 public:
  FileBytes() = default;
  ~FileBytes();
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;

  // Maps the file when the path names a regular file, checked on the path
  // and again on the opened descriptor, which must be the same file. FALSE
  // for a directory, FIFO, device, socket, an empty file or a mapping the
  // system refuses; the content is then empty. Any size is mapped: how much
  // of a file a decoder may walk is the decoder's concern.
  bool Map(const std::string& path);

  ByteSpan Span() const { return ByteSpan(static_cast<const std::uint8_t*>(data_), size_); }

  // Whether the file was cut short under the mapping, so that some of what
  // Span gave was zeros rather than the file: whatever was made of it is
  // to be thrown away as unread.
  bool CutShort() const;

 private:
  void Release();

  void* data_ = nullptr;
  std::size_t size_ = 0;
  int slot_ = -1;  // where the bus-error handler finds the mapping; -1: read, not mapped
};

}  // namespace files
