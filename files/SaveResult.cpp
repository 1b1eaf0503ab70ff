#include "files/SaveResult.h"

#include <cerrno>
#include <string>

#include "files/FormatLists.h"

namespace files {
namespace {

// Made once from the encoder table and never changed: the text outlives
// every caller, as the other texts do.
const char* NoEncoderText() {
  static const std::string text = "Surat saqlanmadi: bu kengaytmali faylni yozib bo'lmaydi. Nomni " +
                                  ListInWords(SaveExtensions(), " yoki ") + " bilan tugating.";
  return text.c_str();
}

}  // namespace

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
  for (const auto& row : kCauses) {
    if (row.systemError == systemError) return row.cause;
  }
  return WriteFailure::kOther;
}

const char* SaveErrorText(SaveError error) {
  switch (error) {
    case SaveError::kNone:
      return "";
    case SaveError::kNoPicture:
      return "Surat saqlanmadi: saqlanadigan joy bo'sh.";
    case SaveError::kNoEncoder:
      return NoEncoderText();
    case SaveError::kNotAFile:
      return "Surat saqlanmadi: bu nom fayl emas, papka yoki qurilma.";
    case SaveError::kTooLarge:
      return "Surat saqlanmadi: surat bu fayl turi uchun juda katta.";
    case SaveError::kNoMemory:
      return "Surat saqlanmadi: xotira yetmadi.";
    case SaveError::kWriteFailed:
      return "Surat saqlanmadi: faylni yozib bo'lmadi (papkaga yozish huquqi yo'q "
             "yoki diskda joy qolmagan).";
  }
  return "Surat saqlanmadi.";
}

}  // namespace files
