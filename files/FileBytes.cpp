#include "files/FileBytes.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <limits>

namespace files {
namespace {

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

FileBytes::~FileBytes() { Release(); }

void FileBytes::Release() {
  if (data_ != nullptr) munmap(data_, size_);
  data_ = nullptr;
  size_ = 0;
}

bool FileBytes::Map(const std::string& path) {
  Release();
  struct stat byName {};
  if (path.empty() || stat(path.c_str(), &byName) != 0 || !S_ISREG(byName.st_mode)) return false;
  // Non-blocking, so that a FIFO swapped in after the check cannot stall
  // the open; no controlling terminal from a device either.
  Descriptor fd(open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) return false;
  struct stat opened {};
  if (fstat(fd.get(), &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_dev != byName.st_dev ||
      opened.st_ino != byName.st_ino) {
    return false;
  }
  if (opened.st_size <= 0 ||
      static_cast<std::uint64_t>(opened.st_size) > std::numeric_limits<std::size_t>::max()) {
    return false;
  }
  const std::size_t size = static_cast<std::size_t>(opened.st_size);
  void* data = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd.get(), 0);
  if (data == MAP_FAILED) return false;
  // Decoders read front to back: let the system read ahead of them.
  madvise(data, size, MADV_SEQUENTIAL);
  data_ = data;
  size_ = size;
  return true;
}

}  // namespace files
