/*
 * Maps the error number of a failed write to the WriteFailure the interface words.
 */
#include "files/SaveResult.h"

#include <cerrno>

namespace files {

WriteFailure WriteFailureOf(int systemError) {
  static constexpr struct {
    int systemError;
    WriteFailure cause;
  } kCauses[] = {
      {ENOSPC, WriteFailure::kNoSpace},       {EDQUOT, WriteFailure::kNoSpace},
      {EFBIG, WriteFailure::kFileSizeLimit},  {EACCES, WriteFailure::kNoPermission},
      {EPERM, WriteFailure::kNoPermission},   {EROFS, WriteFailure::kReadOnly},
      {ENOENT, WriteFailure::kNoFolder},      {ENOTDIR, WriteFailure::kNoFolder},
  };
  // A linear search of eight rows, where two numbers may share a cause (ENOSPC and EDQUOT both
  // give kNoSpace); any unlisted number, 0 included, gives kOther.
  for (const auto& row : kCauses) {
    if (row.systemError == systemError) return row.cause;
  }
  return WriteFailure::kOther;
}

}  // namespace files
