#include "res/SaveResultText.h"

#include <cstring>

#include "files/FormatLists.h"

namespace res {
namespace {

// Made once from the encoder table and never changed: the text outlives
// every caller, as the other texts do.
const char* NoEncoderText() {
  static const std::string text = "Surat saqlanmadi: bu kengaytmali faylni yozib bo'lmaydi. Nomni " +
                                  files::ListInWords(files::SaveExtensions(), " yoki ") + " bilan tugating.";
  return text.c_str();
}

struct ErrorText {
  files::SaveError error;
  const char* text;  // null: made from the encoder table
};

constexpr ErrorText kErrorTexts[] = {
    {files::SaveError::kNone, ""},
    {files::SaveError::kNoPicture, "Surat saqlanmadi: saqlanadigan joy bo'sh."},
    {files::SaveError::kNoEncoder, nullptr},
    {files::SaveError::kNotAFile, "Surat saqlanmadi: bu nom fayl emas, papka yoki qurilma."},
    {files::SaveError::kTooLarge, "Surat saqlanmadi: surat bu fayl turi uchun juda katta."},
    {files::SaveError::kNoMemory, "Surat saqlanmadi: xotira yetmadi."},
    {files::SaveError::kWriteFailed,
     "Surat saqlanmadi: faylni yozib bo'lmadi (papkaga yozish huquqi yo'q "
     "yoki diskda joy qolmagan)."},
};

struct CauseText {
  files::WriteFailure cause;
  const char* words;
};

constexpr CauseText kCauseTexts[] = {
    {files::WriteFailure::kNoSpace, "Diskda joy qolmagan."},
    {files::WriteFailure::kFileSizeLimit, "Fayl ruxsat etilgan eng katta fayl hajmidan oshib ketadi (ulimit -f)."},
    {files::WriteFailure::kNoPermission, "Bu yerga yozish huquqi yo'q."},
    {files::WriteFailure::kReadOnly, "Fayl tizimi faqat o'qish uchun."},
    {files::WriteFailure::kNoFolder, "Bunday papka yo'q."},
};

}  // namespace

const char* SaveErrorText(files::SaveError error) {
  for (const ErrorText& row : kErrorTexts) {
    if (row.error == error) return row.text != nullptr ? row.text : NoEncoderText();
  }
  return "Surat saqlanmadi.";
}

std::string SaveFailureDetails(const files::SaveResult& result) {
  if (result.error != files::SaveError::kWriteFailed) return {};
  for (const CauseText& row : kCauseTexts) {
    if (row.cause == result.cause) return row.words;
  }
  if (result.systemError == 0) return {};
  return std::string("Tizim xabari: ") + std::strerror(result.systemError);
}

}  // namespace res
