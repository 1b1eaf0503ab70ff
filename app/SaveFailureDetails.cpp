/*
 * Turns a failed write's cause into a sentence for a notice's details. A cause the table lists
 * gets its fixed sentence; any other cause with an error number gets the system's own text for
 * that number; anything else gets nothing.
 */
#include "app/SaveFailureDetails.h"

#include <cstring>

namespace app {

std::string SaveFailureDetails(const files::SaveResult& result) {
  // Only a write failure has a cause to tell, so every other error gives an empty string.
  if (result.error != files::SaveError::kWriteFailed) return {};
  static constexpr struct {
    files::WriteFailure cause;
    const char* words;
  } kWords[] = {
      {files::WriteFailure::kNoSpace, "Diskda joy qolmagan."},
      {files::WriteFailure::kFileSizeLimit, "Fayl ruxsat etilgan eng katta fayl hajmidan oshib ketadi (ulimit -f)."},
      {files::WriteFailure::kNoPermission, "Bu yerga yozish huquqi yo'q."},
      {files::WriteFailure::kReadOnly, "Fayl tizimi faqat o'qish uchun."},
      {files::WriteFailure::kNoFolder, "Bunday papka yo'q."},
  };
  for (const auto& row : kWords) {
    if (row.cause == result.cause) return row.words;
  }
  // An unlisted cause without an error number has nothing to add; with one, strerror's text
  // follows the fixed prefix.
  if (result.systemError == 0) return {};
  return std::string("Tizim xabari: ") + std::strerror(result.systemError);
}

}  // namespace app
