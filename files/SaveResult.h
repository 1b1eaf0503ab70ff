#pragma once

namespace files {

// Why a picture was not saved (the interface words it).
enum class SaveError { kNone, kNoPicture, kNoEncoder, kNotAFile, kTooLarge, kNoMemory, kWriteFailed };

// What the system gave as the reason a file could not be written, for a
// kWriteFailed save.
enum class WriteFailure {
  kNone,
  kNoSpace,        // the disk (or the user's quota) is full
  kFileSizeLimit,  // the file would pass the largest size the process may write
  kNoPermission,   // no permission to write the folder or the file
  kReadOnly,       // the folder is on a read-only file system
  kNoFolder,       // the folder does not exist
  kOther,          // anything else: the system's error number says what
};

// The cause the system's error number (errno) names.
WriteFailure WriteFailureOf(int systemError);

struct SaveResult {
  SaveError error = SaveError::kNone;
  // For kWriteFailed: the cause, and the system's error number it came
  // from (0 when there was none, e.g. a file protected by its mode bits).
  WriteFailure cause = WriteFailure::kNone;
  int systemError = 0;
  bool ok() const { return error == SaveError::kNone; }
};

}  // namespace files
