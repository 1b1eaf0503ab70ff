#include "files/SaveResult.h"

namespace files {

const char* SaveErrorText(SaveError error) {
  switch (error) {
    case SaveError::kNone:
      return "";
    case SaveError::kNoPicture:
      return "Surat saqlanmadi: saqlanadigan joy bo'sh.";
    case SaveError::kNoEncoder:
      return "Surat saqlanmadi: bu kengaytmali faylni yozib bo'lmaydi. "
             "Nomni .jpg, .bmp, .gif, .png yoki .tif bilan tugating.";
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
