#include "files/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace files {
namespace {

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// A name nobody else uses; the O_EXCL open below settles any clash.
std::string TemporaryName(const std::string& folder, unsigned attempt) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const unsigned long tag = static_cast<unsigned long>(now.tv_nsec) ^ (static_cast<unsigned long>(getpid()) << 20) ^
                            (static_cast<unsigned long>(attempt) * 2654435761u);
  static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string name = folder + "/.tavrin-";
  unsigned long v = tag;
  for (int i = 0; i < 8; ++i, v /= 36) name += kDigits[v % 36];
  return name + ".tmp";
}

// Whether a plain writer would be let to overwrite the existing file.
// Replacing it by a rename asks only the folder's permission, so without
// this a file its owner made read-only would be replaced all the same. The
// system answers for an ordinary user as open() would (mode bits and access
// lists alike). The superuser passes every such check, yet a file whose
// owner has no write bit was protected on purpose, so for root the owner's
// bit decides, as rm asks before removing a write-protected file.
bool MayOverwrite(const std::string& path, const struct stat& st) {
  if (geteuid() == 0) return (st.st_mode & S_IWUSR) != 0;
  return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

// The temporary files in progress (one a thread that saves: a batch writes
// a few at once), for the stop signals' handler to remove. A handler
// reaches nothing but what is here, which is why this is process-wide:
// fixed buffers, and lock-free states that say who may touch each. The
// handler takes an armed name for good, as the process ends right after.
enum PendingState : int { kIdle, kFilling, kArmed, kTaken };
constexpr int kPendingSlots = 8;
std::atomic<int> pendingState[kPendingSlots] = {};
char pendingName[kPendingSlots][PATH_MAX];
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may only use lock-free atomics");

// The slot that holds the name, or -1 when every slot is taken (or the
// name is too long): a signal then leaves this one behind, as any signal
// did before.
int RegisterPending(const std::string& name) {
  if (name.size() >= sizeof pendingName[0]) return -1;
  for (int slot = 0; slot < kPendingSlots; ++slot) {
    int idle = kIdle;
    if (!pendingState[slot].compare_exchange_strong(idle, kFilling)) continue;
    std::memcpy(pendingName[slot], name.c_str(), name.size() + 1);
    pendingState[slot].store(kArmed);
    return slot;
  }
  return -1;
}

void UnregisterPending(int slot) {
  int armed = kArmed;
  pendingState[slot].compare_exchange_strong(armed, kIdle);
}

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Async-signal-safe throughout: an atomic exchange, unlink, sigaction and
// raise.
void RemovePendingAndStop(int signal) {
  const int savedErrno = errno;
  for (int slot = 0; slot < kPendingSlots; ++slot) {
    int armed = kArmed;
    if (pendingState[slot].compare_exchange_strong(armed, kTaken)) unlink(pendingName[slot]);
  }
  // The signal's own action ends the program, with the status a caller
  // expects of it: the signal stays blocked until this handler returns.
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  sigaction(signal, &byDefault, nullptr);
  raise(signal);
  errno = savedErrno;
}

void SyncFolder(const std::string& folder) {
  const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  fsync(dir);  // best effort: some file systems refuse it
  close(dir);
}

// The descriptor's own name in /proc, through which an unnamed file is
// given a name without the privilege AT_EMPTY_PATH asks for.
std::string ProcPathOf(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

}  // namespace

void RemoveTemporaryFileOnStopSignals() {
  struct sigaction handler {};
  handler.sa_handler = RemovePendingAndStop;
  sigemptyset(&handler.sa_mask);
  for (const int signal : kStopSignals) sigaddset(&handler.sa_mask, signal);
  for (const int signal : kStopSignals) {
    struct sigaction previous {};
    // A signal the program was started ignoring (nohup) stays ignored.
    if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    sigaction(signal, &handler, nullptr);
  }
}

void ReportFileSizeLimitAsWriteError() { std::signal(SIGXFSZ, SIG_IGN); }

AtomicFile::~AtomicFile() {
  if (fd_ >= 0) close(fd_);
  if (!temp_.empty()) unlink(temp_.c_str());
  // After the unlink: a signal in between only removes a name already gone.
  if (pendingSlot_ >= 0) UnregisterPending(pendingSlot_);
}

SaveError AtomicFile::Failed(int systemError) {
  systemError_ = systemError;
  return SaveError::kWriteFailed;
}

SaveError AtomicFile::Open(const std::string& target) {
  target_ = target;
  struct stat st {};
  if (lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char resolved[PATH_MAX];
    if (realpath(target.c_str(), resolved) != nullptr) target_ = resolved;
  }
  if (stat(target_.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return SaveError::kNotAFile;
    if (!MayOverwrite(target_, st)) return Failed(geteuid() == 0 ? EACCES : errno);
    keepMode_ = true;
    mode_ = st.st_mode & 07777;
  }
  const std::string folder = FolderOf(target_);
  if (kind_ == TemporaryKind::kUnnamedWhereOffered && OpenUnnamed(folder)) return SaveError::kNone;
  return OpenNamed(folder);
}

// FALSE where the file system (or the kernel) offers no unnamed files, or
// the folder refuses one: the named temporary then tries, and its failure
// is the one reported.
bool AtomicFile::OpenUnnamed(const std::string& folder) {
  // Created with the usual permissions for a new file (the umask applies).
  // Readable too: a writer may patch what it wrote (the TIFF encoder sets
  // its Exif pointers once the directories have landed).
  fd_ = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
  unnamed_ = fd_ >= 0;
  return unnamed_;
}

SaveError AtomicFile::OpenNamed(const std::string& folder) {
  for (unsigned attempt = 0; attempt < 64; ++attempt) {
    std::string name = TemporaryName(folder, attempt);
    fd_ = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd_ >= 0) {
      temp_ = std::move(name);
      pendingSlot_ = RegisterPending(temp_);
      return SaveError::kNone;
    }
    if (errno != EEXIST) break;
  }
  return Failed(errno);
}

SaveError AtomicFile::Commit() {
  if (fd_ < 0) return Failed(EBADF);
  if (keepMode_) fchmod(fd_, mode_);
  if (fsync(fd_) != 0) return Failed(errno);
  const SaveError placed = unnamed_ ? CommitUnnamed() : CommitNamed();
  if (placed == SaveError::kNone) SyncFolder(FolderOf(target_));
  return placed;
}

SaveError AtomicFile::CommitNamed() {
  const bool closed = close(fd_) == 0;
  const int closeError = errno;
  fd_ = -1;
  if (!closed) return Failed(closeError);
  if (rename(temp_.c_str(), target_.c_str()) != 0) return Failed(errno);
  temp_.clear();
  if (pendingSlot_ >= 0) UnregisterPending(pendingSlot_);
  pendingSlot_ = -1;
  return SaveError::kNone;
}

bool AtomicFile::LinkAs(const std::string& name) const {
  if (linkat(AT_FDCWD, ProcPathOf(fd_).c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
  // Without /proc, the descriptor itself (which needs the privilege).
  const int procError = errno;
  if (procError != ENOENT) return false;
  if (linkat(fd_, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return true;
  errno = procError;
  return false;
}

// A new target gets the file's name at once, and nothing named is ever
// left. An existing one is replaced by a rename, which is atomic: the
// complete file gets a temporary name first, for the moment in between.
SaveError AtomicFile::CommitUnnamed() {
  if (!keepMode_) {
    if (LinkAs(target_)) return CloseNamedTarget();
    // Made by someone else meanwhile: replaced as an existing file is.
    if (errno != EEXIST) return Failed(errno);
  }
  for (unsigned attempt = 0; attempt < 64; ++attempt) {
    std::string name = TemporaryName(FolderOf(target_), attempt);
    if (LinkAs(name)) {
      temp_ = std::move(name);
      pendingSlot_ = RegisterPending(temp_);
      return CommitNamed();
    }
    if (errno != EEXIST) break;
  }
  return Failed(errno);
}

SaveError AtomicFile::CloseNamedTarget() {
  const bool closed = close(fd_) == 0;
  const int closeError = errno;
  fd_ = -1;
  if (closed) return SaveError::kNone;
  // The content may not all be there: the new name goes again.
  unlink(target_.c_str());
  return Failed(closeError);
}

}  // namespace files
