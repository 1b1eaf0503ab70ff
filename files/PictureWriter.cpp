#include "files/PictureWriter.h"

#include <new>

#include "files/AtomicFile.h"
#include "files/PictureEncoders.h"
#include "files/SaveName.h"

namespace files {
namespace {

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

SaveError Write(const draw::Bitmap& image, const std::string& path) {
  if (const SaveError refused = CheckSaveName(path); refused != SaveError::kNone) return refused;
  const PictureEncoder* encoder = ChooseEncoder(path);
  AtomicFile file;
  const SaveError opened = file.Open(path);
  if (opened != SaveError::kNone) return opened;
  const SaveError written = ErrorOf(encoder->write(image, file.fd()));
  if (written != SaveError::kNone) return written;
  return file.Commit();
}

}  // namespace

SaveResult WritePictureFile(draw::HBITMAP image, const std::string& path) {
  if (!draw::IsBitmap(image)) return {SaveError::kNoPicture};
  try {
    return {Write(*image, path)};
  } catch (const std::bad_alloc&) {
    return {SaveError::kNoMemory};
  }
}

}  // namespace files
