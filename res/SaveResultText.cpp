/*
 * Turns a save's outcome from files/ into words for the user. SaveErrorText maps each SaveError to
 * one sentence through a key table, and builds the no-encoder sentence from the save extensions
 * when it is first asked for. SaveFailureDetails adds the cause of a failed write for the notice's
 * details. Both only read constant tables and a function-local static, so they need no order of
 * calls.
 */
#include "res/SaveResultText.h"

#include <cstring>

#include "files/FormatLists.h"
#include "res/TextTable.h"

namespace res {
namespace {

// Made once from the encoder table and never changed: the text outlives
// every caller, as the other texts do.
const char* NoEncoderText() {
  // Built on the first call only, by joining the extensions that files::SaveExtensions gives with
  // " yoki ". The pointer returned below stays valid for the rest of the program.
  static const std::string text = "Surat saqlanmadi: bu kengaytmali faylni yozib bo'lmaydi. Nomni " +
                                  files::ListInWords(files::SaveExtensions(), " yoki ") + " bilan tugating.";
  return text.c_str();
}

// A null text is made from the encoder table.
constexpr KeyedText<files::SaveError> kErrorTexts[] = {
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

constexpr KeyedText<files::WriteFailure> kCauseTexts[] = {
    {files::WriteFailure::kNoSpace, "Diskda joy qolmagan."},
    {files::WriteFailure::kFileSizeLimit, "Fayl ruxsat etilgan eng katta fayl hajmidan oshib ketadi (ulimit -f)."},
    {files::WriteFailure::kNoPermission, "Bu yerga yozish huquqi yo'q."},
    {files::WriteFailure::kReadOnly, "Fayl tizimi faqat o'qish uchun."},
    {files::WriteFailure::kNoFolder, "Bunday papka yo'q."},
};

}  // namespace

// The fallback for a key with no row is not null, so a null from the table can only come from the
// kNoEncoder row. That row is then worded by NoEncoderText; any other unlisted error gives the
// plain "Surat saqlanmadi." sentence.
const char* SaveErrorText(files::SaveError error) {
  const char* text = TextFor(kErrorTexts, error, "Surat saqlanmadi.");
  return text != nullptr ? text : NoEncoderText();
}

// A named cause is preferred over the raw system error. With neither, the details stay empty:
// kWriteFailed with an unlisted cause and systemError 0 gives "".
std::string SaveFailureDetails(const files::SaveResult& result) {
  if (result.error != files::SaveError::kWriteFailed) return {};
  if (const char* words = TextFor(kCauseTexts, result.cause, nullptr)) return words;
  if (result.systemError == 0) return {};
  return std::string("Tizim xabari: ") + std::strerror(result.systemError);
}

}  // namespace res
