#pragma once
#include <string>

#include "files/SaveResult.h"

namespace files {

// A file written beside its target under a temporary name and renamed over
// the target only when complete, so a failed write never leaves a damaged
// file and never destroys the file that was there. A target that is a
// symbolic link is replaced where the link points; a replaced file keeps
// its permission bits. A file that may not be written to is not replaced.
class AtomicFile {
 public:
  AtomicFile() = default;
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

 private:
  std::string target_;
  std::string temp_;
  int fd_ = -1;
  int pendingSlot_ = -1;  // where the stop signals find the temporary to remove (-1: not known to them)
  bool keepMode_ = false;
  unsigned mode_ = 0;
};

// For a program that ends on SIGINT, SIGTERM and SIGHUP (the command
// line): handlers that remove the temporary files of the AtomicFiles being
// written, then end the program as the signal would have. Up to eight
// temporaries at a time are known to them. A signal the program was started
// ignoring stays ignored.
void RemoveTemporaryFileOnStopSignals();

}  // namespace files
