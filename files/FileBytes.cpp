#include "files/FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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

bool ReadFully(int fd, std::uint8_t* buffer, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = read(fd, buffer + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;  // error, or the file shrank under us
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

FileBytes::~FileBytes() { Release(); }

void FileBytes::Release() {
  draw::ReleasePixels(block_);
  block_ = {};
  size_ = 0;
}

bool FileBytes::Read(const std::string& path) {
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
  if (opened.st_size <= 0 || static_cast<std::uint64_t>(opened.st_size) > kMaxFileBytes) return false;
  const std::size_t size = static_cast<std::size_t>(opened.st_size);
  const draw::PixelBlock block = draw::AcquirePixels((size + 3) / 4, draw::Fill::Undefined);
  if (block.data == nullptr) return false;
  if (!ReadFully(fd.get(), reinterpret_cast<std::uint8_t*>(block.data), size)) {
    draw::ReleasePixels(block);
    return false;
  }
  block_ = block;
  size_ = size;
  return true;
}

}  // namespace files
