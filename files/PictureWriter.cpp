/*
 * Saves a file whole or not at all. WriteAtomically opens an AtomicFile at the path, lets the
 * caller's callback write into its descriptor, and commits only when that write reports success;
 * encoder statuses and the file's own errors become a SaveResult. WritePictureFile and
 * WriteTextAtomically both write through it.
 */
#include "files/PictureWriter.h"

#include <cerrno>
#include <new>

#include "files/AtomicFile.h"
#include "files/JpegEncoding.h"
#include "files/PictureEncoders.h"
#include "files/SaveName.h"

namespace files {
namespace {

// kWriteFailed, and any value the switch does not list, reach the final return and become
// kWriteFailed.
SaveError ErrorOf(EncodeStatus status) {
  switch (status) {
    case EncodeStatus::kOk:
      return SaveError::kNone;
    case EncodeStatus::kTooLarge:
      return SaveError::kTooLarge;
    case EncodeStatus::kNoMemory:
      return SaveError::kNoMemory;
    case EncodeStatus::kWriteFailed:
      break;
  }
  return SaveError::kWriteFailed;
}

SaveResult WriteFailed(int systemError) {
  return {SaveError::kWriteFailed, WriteFailureOf(systemError), systemError};
}

// Only a write failure carries the file's system error; other open or commit errors pass on bare.
SaveResult FromFile(SaveError error, const AtomicFile& file) {
  if (error == SaveError::kWriteFailed) return WriteFailed(file.SystemError());
  return {error};
}

}  // namespace

SaveResult WriteAtomically(const std::string& path, const std::function<EncodeStatus(int fd)>& write) {
  AtomicFile file;
  const SaveError opened = file.Open(path);
  if (opened != SaveError::kNone) return FromFile(opened, file);
  // The encoders report a failed write by status only; the system's error
  // number of the write that failed is still the last one set.
  errno = 0;
  const SaveError written = ErrorOf(write(file.fd()));
  // Read at once, before any later call can overwrite errno.
  const int encoderError = errno;
  if (written == SaveError::kWriteFailed) return WriteFailed(encoderError);
  // kTooLarge or kNoMemory return without Commit.
  if (written != SaveError::kNone) return {written};
  return FromFile(file.Commit(), file);
}

SaveResult WriteTextAtomically(const std::string& path, std::string_view text) {
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  // The span points into text, which stays valid because WriteAtomically runs the writer before it
  // returns.
  return WriteAtomically(path, [bytes](int fd) { return WriteAllBytes(fd, bytes) ? EncodeStatus::kOk : EncodeStatus::kWriteFailed; });
}

SaveResult WritePictureFile(draw::HBITMAP image, const std::string& path, const PictureMetadata& metadata) {
  if (!draw::IsBitmap(image)) return {SaveError::kNoPicture};
  // A bad_alloc from the name check, the encoder choice or the encoding itself becomes kNoMemory.
  try {
    if (const SaveError refused = CheckSaveName(path); refused != SaveError::kNone) return {refused};
    const PictureEncoder* encoder = ChooseEncoder(path);
    return WriteAtomically(path, [&](int fd) { return encoder->write(*image, metadata, fd); });
  } catch (const std::bad_alloc&) {
    return {SaveError::kNoMemory};
  }
}

}  // namespace files
