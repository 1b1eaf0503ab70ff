/*
 * Words the notices for picture files that could not be opened: a cause looked up by load error, a
 * general text otherwise, and the path on the next line; it also words the notice for a wrong
 * number of chosen files.
 */
#include "res/OpenFailureText.h"

#include "res/TextTable.h"

namespace res {
namespace {

using files::LoadError;

constexpr KeyedText<LoadError> kCauses[] = {
    {LoadError::kCannotOpen, "Rasm ochilmadi: faylni o'qib bo'lmadi."},
    {LoadError::kNotAFile, "Rasm ochilmadi: bu fayl emas."},
    {LoadError::kNoReader, "Rasm ochilmadi: fayl turi noma'lum."},
    {LoadError::kUnreadable, "Rasm ochilmadi: fayl buzilgan."},
    {LoadError::kNoMemory, "Rasm ochilmadi: rasm xotiraga sig'maydi."},
    {LoadError::kTooLarge, "Rasm ochilmadi: rasm ruxsat etilganidan katta."},
};

}  // namespace

std::string FailedOpenText(const FailedOpen& failed) {
  std::string text = TextFor(kCauses, failed.error, "Rasm ochilmadi.");
  // A size of zero pixels means the size is unknown, so the text is left without it.
  if (failed.error == LoadError::kTooLarge && failed.size.Pixels() > 0) {
    // The size before the full stop: "... katta (20000 x 20000 piksel)."
    text.pop_back();
    text += " (" + std::to_string(failed.size.width) + " x " + std::to_string(failed.size.height) + " piksel).";
  }
  return text + "\n" + failed.path;
}

std::string WrongFileCountText(std::size_t count) {
  return "Stereo juftlik ochilmadi: bitta stereo fayl yoki ikkita rasm kerak, " + std::to_string(count) +
         " ta fayl tanlandi.";
}

}  // namespace res
