/*
 * Words a stereo file's refusal for the user through one key table. Several refusals share one
 * sentence: kNoFile and kFileTooLarge both give kUnreadable, kNotJpeg and kNoStereoContent give
 * kNotStereo, and the three view failures give kBadView.
 */
#include "res/StereoRefusalText.h"

#include "res/TextTable.h"

namespace res {
namespace {

using files::StereoRefusal;

// Each shared sentence is defined once, so the rows that use it cannot drift apart in wording.
constexpr const char* kUnreadable = "Stereo juftlik ochilmadi: faylni o'qib bo'lmadi yoki u juda katta.";
constexpr const char* kNotStereo = "Stereo juftlik ochilmadi: bu fayl stereo fayl emas (MPO yoki JPS emas).";
constexpr const char* kBadView =
    "Stereo juftlik ochilmadi: rasmlardan biri buzilgan, juda katta yoki xotira yetmadi.";

constexpr KeyedText<StereoRefusal> kTexts[] = {
    {StereoRefusal::kNone, ""},
    {StereoRefusal::kNoFile, kUnreadable},
    {StereoRefusal::kFileTooLarge, kUnreadable},
    {StereoRefusal::kNotJpeg, kNotStereo},
    {StereoRefusal::kNoStereoContent, kNotStereo},
    {StereoRefusal::kOneFullSizePicture, "Stereo juftlik ochilmadi: faylda ikkita emas, bitta to'liq rasm bor."},
    {StereoRefusal::kMarkedFlat, "Stereo juftlik ochilmadi: fayl oddiy (stereo bo'lmagan) rasm deb belgilangan."},
    {StereoRefusal::kBadIndex, "Stereo juftlik ochilmadi: MPO faylining mundarijasi buzilgan."},
    {StereoRefusal::kBadDescriptor, "Stereo juftlik ochilmadi: JPS faylining joylashuvi o'qilmaydi."},
    {StereoRefusal::kBadStereoGroup, "Stereo juftlik ochilmadi: HEIC faylining stereo guruhi buzilgan."},
    {StereoRefusal::kViewTooLarge, kBadView},
    {StereoRefusal::kViewUndecodable, kBadView},
    {StereoRefusal::kNoMemory, kBadView},
    {StereoRefusal::kUnevenHalves, "Stereo juftlik ochilmadi: rasmni ikki teng yarmiga bo'lib bo'lmaydi."},
};

}  // namespace

// kNone gives "" through its own row. A refusal with no row falls back to the generic sentence, so
// the result is never null and always points to a string literal.
const char* StereoRefusalText(StereoRefusal refusal) {
  return TextFor(kTexts, refusal, "Stereo juftlik ochilmadi.");
}

}  // namespace res
