#pragma once
#include <string>

#include "files/SaveResult.h"

namespace files {

// Where an AtomicFile writes before its content is complete.
enum class TemporaryKind {
  // An unnamed file in the target's folder (O_TMPFILE) where the file
  // system offers one, given its name only when complete: a save killed
  // outright (SIGKILL, the out-of-memory killer, a power cut) leaves
  // nothing behind. Elsewhere a named temporary, as kNamed.
  kUnnamedWhereOffered,
  // A hidden ".tavrin-XXXXXXXX.tmp" beside the target, renamed over it.
  kNamed,
};

// A file written beside its target and put in its place only when
// complete, so a failed write never leaves a damaged file and never
// destroys the file that was there. A target that is a symbolic link is
// replaced where the link points; a replaced file keeps its permission
// bits. A file that may not be written to is not replaced.
class AtomicFile {
 public:
  explicit AtomicFile(TemporaryKind kind = TemporaryKind::kUnnamedWhereOffered) : kind_(kind) {}
  ~AtomicFile();  // removes the temporary file unless committed
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // kNotAFile when the target exists and is no regular file; kWriteFailed
  // when it exists and its permissions forbid writing it, or when no file
  // can be made in its folder. May throw std::bad_alloc.
  SaveError Open(const std::string& target);
  int fd() const { return fd_; }
  // Makes the content durable and puts it in the target's place.
  SaveError Commit();

  // The system's error number behind the last kWriteFailed of Open or
  // Commit (EACCES for a file protected by its owner's mode bits, which
  // the system does not enforce for the superuser).
  int SystemError() const { return systemError_; }
  // Whether the content goes to an unnamed file.
  bool Unnamed() const { return unnamed_; }

 private:
  SaveError Failed(int systemError);
  bool OpenUnnamed(const std::string& folder);
  SaveError OpenNamed(const std::string& folder);
  SaveError CommitUnnamed();
  SaveError CommitNamed();
  SaveError CloseNamedTarget();
  bool LinkAs(const std::string& name) const;

  TemporaryKind kind_;
  std::string target_;
  std::string temp_;  // the temporary's name while it has one
  int fd_ = -1;
  bool unnamed_ = false;
  int pendingSlot_ = -1;  // where the stop signals find the temporary to remove (-1: not known to them)
  bool keepMode_ = false;
  unsigned mode_ = 0;
  int systemError_ = 0;
};

// For a program that ends on SIGINT, SIGTERM and SIGHUP (the command
// line): handlers that remove the named temporary files of the AtomicFiles
// being written, then end the program as the signal would have. Up to eight
// temporaries at a time are known to them. A signal the program was started
// ignoring stays ignored.
void RemoveTemporaryFileOnStopSignals();

// Makes a write past the process's file-size limit (ulimit -f) fail with
// EFBIG, which a save reports, instead of ending the program with SIGXFSZ.
void ReportFileSizeLimitAsWriteError();

}  // namespace files
