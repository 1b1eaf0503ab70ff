#include "files/FileBytes.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <mutex>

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

// The mappings the bus-error handler may mend. A signal handler can only
// find them in memory of the whole process, lock-free: each slot is free
// while its start is 0, and its owner fills the end before the start.
struct MappedSlot {
  std::atomic<std::uintptr_t> begin{0};
  std::atomic<std::uintptr_t> end{0};
  std::atomic<bool> cut{false};
  std::atomic<bool> taken{false};
};
constexpr int kSlotCount = 64;
MappedSlot gSlots[kSlotCount];
struct sigaction gPreviousBusError {};
std::uintptr_t gPageBytes = 4096;

// A bus error inside one of the mappings is a page past the file's new
// end: the page is replaced by zeros, the slot marked cut, and the read
// that faulted goes on. Any other bus error is handed to what was there
// before (the default ends the program, as it would have).
void OnBusError(int signal, siginfo_t* info, void* context) {
  const auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
  for (MappedSlot& slot : gSlots) {
    const std::uintptr_t begin = slot.begin.load(std::memory_order_acquire);
    if (begin == 0 || at < begin || at >= slot.end.load(std::memory_order_acquire)) continue;
    void* page = reinterpret_cast<void*>(at & ~(gPageBytes - 1));
    const int saved = errno;
    void* zeros = mmap(page, gPageBytes, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    errno = saved;
    if (zeros != MAP_FAILED) {
      slot.cut.store(true, std::memory_order_release);
      return;
    }
  }
  if (gPreviousBusError.sa_flags & SA_SIGINFO) {
    if (gPreviousBusError.sa_sigaction != nullptr) return gPreviousBusError.sa_sigaction(signal, info, context);
  } else if (gPreviousBusError.sa_handler != SIG_DFL && gPreviousBusError.sa_handler != SIG_IGN) {
    return gPreviousBusError.sa_handler(signal);
  }
  // Default: the fault comes again with no handler and ends the program.
  struct sigaction none {};
  none.sa_handler = SIG_DFL;
  sigaction(SIGBUS, &none, nullptr);
}

void InstallBusErrorHandler() {
  static std::once_flag once;
  std::call_once(once, [] {
    const long page = sysconf(_SC_PAGESIZE);
    if (page > 0) gPageBytes = static_cast<std::uintptr_t>(page);
    struct sigaction action {};
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, &gPreviousBusError);
  });
}

int TakeSlot(void* data, std::size_t size) {
  for (int i = 0; i < kSlotCount; ++i) {
    bool expected = false;
    if (!gSlots[i].taken.compare_exchange_strong(expected, true)) continue;
    gSlots[i].cut.store(false);
    gSlots[i].end.store(reinterpret_cast<std::uintptr_t>(data) + size, std::memory_order_release);
    gSlots[i].begin.store(reinterpret_cast<std::uintptr_t>(data), std::memory_order_release);
    return i;
  }
  return -1;
}

void FreeSlot(int i) {
  gSlots[i].begin.store(0, std::memory_order_release);
  gSlots[i].end.store(0, std::memory_order_release);
  gSlots[i].taken.store(false, std::memory_order_release);
}

// Reads exactly `size` bytes; false at an error or an end that comes early.
bool ReadExactly(int fd, std::uint8_t* into, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = read(fd, into + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

FileBytes::~FileBytes() { Release(); }

void FileBytes::Release() {
  if (data_ != nullptr && slot_ >= 0) {
    FreeSlot(slot_);
    munmap(data_, size_);
  } else if (data_ != nullptr) {
    std::free(data_);
  }
  data_ = nullptr;
  size_ = 0;
  slot_ = -1;
}

bool FileBytes::CutShort() const {
  return slot_ >= 0 && gSlots[slot_].cut.load(std::memory_order_acquire);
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
  InstallBusErrorHandler();
  void* data = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd.get(), 0);
  if (data == MAP_FAILED) return false;
  const int slot = TakeSlot(data, size);
  if (slot < 0) {
    // More files mapped at once than the handler can mend: this one is
    // read instead, which a file cut short cannot break either.
    munmap(data, size);
    auto* copy = static_cast<std::uint8_t*>(std::malloc(size));
    if (copy == nullptr) return false;
    if (!ReadExactly(fd.get(), copy, size)) {
      std::free(copy);
      return false;
    }
    data_ = copy;
    size_ = size;
    return true;
  }
  // Decoders read front to back: let the system read ahead of them.
  madvise(data, size, MADV_SEQUENTIAL);
  data_ = data;
  size_ = size;
  slot_ = slot;
  return true;
}

}  // namespace files
