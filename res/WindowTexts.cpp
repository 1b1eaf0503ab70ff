/*
 * Holds every fixed interface text in one constant table and hands them out by id. The table has
 * one row per TextId, in the enum's order, and two compile-time checks hold it to that shape.
 * Because of this, Text can index the array directly instead of searching it as TextFor does.
 * Adding, removing or reordering an id without doing the same to its row stops the build rather
 * than showing the wrong word.
 */
#include "res/WindowTexts.h"

#include <cstddef>
#include <iterator>

#include "res/TextTable.h"

namespace res {
namespace {

// A row for every id, in the ids' order, so a text is found by its index.
constexpr KeyedText<TextId> kTexts[] = {
    {TextId::kProgramName, "Tavrin"},
    {TextId::kOpenFirst, "Ochish Birinchi rasmni"},
    {TextId::kOpenSecond, "Ochish Ikkinchi rasmni"},
    {TextId::kCreate3D, "Yaratish 3D suratni"},
    {TextId::kShiftLeftLarge, "<<"},
    {TextId::kRotateLarge, "RR"},
    {TextId::kShiftDownSmall, "v"},
    {TextId::kShiftRightLarge, ">>"},
    {TextId::kShiftUpSmall, "^"},
    {TextId::kShiftUpLarge, "A"},
    {TextId::kShiftRightSmall, ">"},
    {TextId::kShiftDownLarge, "V"},
    {TextId::kRotateSmall, "R"},
    {TextId::kShiftLeftSmall, "<"},
    {TextId::kSwap, "Rasmlar o'rnini o'zgartirish"},
    {TextId::kBlackWhite, "Oq va Qora"},
    {TextId::kSave3DButton, "Saqlash 3Dsuratni"},
    {TextId::kAutoAlign, "Avtomatik tekislash"},
    {TextId::kTipShiftLeftLarge, "Birinchi rasmni 6 piksel chapga (Shift+\u2190)"},
    {TextId::kTipRotateCcwLarge, "Birinchi rasmni 3\u00B0 soat miliga teskari (Shift+[)"},
    {TextId::kTipShiftDownSmall, "Birinchi rasmni 1 piksel pastga (\u2193)"},
    {TextId::kTipShiftRightLarge, "Birinchi rasmni 6 piksel o'ngga (Shift+\u2192)"},
    {TextId::kTipShiftUpSmall, "Birinchi rasmni 1 piksel yuqoriga (\u2191)"},
    {TextId::kTipShiftUpLarge, "Birinchi rasmni 6 piksel yuqoriga (Shift+\u2191)"},
    {TextId::kTipShiftRightSmall, "Birinchi rasmni 1 piksel o'ngga (\u2192)"},
    {TextId::kTipShiftDownLarge, "Birinchi rasmni 6 piksel pastga (Shift+\u2193)"},
    {TextId::kTipRotateCcwSmall, "Birinchi rasmni 0,5\u00B0 soat miliga teskari ([)"},
    {TextId::kTipShiftLeftSmall, "Birinchi rasmni 1 piksel chapga (\u2190)"},
    {TextId::kTipRotateCwSmall, "Birinchi rasmni 0,5\u00B0 soat mili bo'yicha (])"},
    {TextId::kTipRotateCwLarge, "Birinchi rasmni 3\u00B0 soat mili bo'yicha (Shift+])"},
    {TextId::kReadoutShift, "Siljish"},
    {TextId::kReadoutAngle, "Burchak"},
    {TextId::kReadoutZoom, "Masshtab"},
    {TextId::kReadoutKeystone, "Perspektiva"},
    {TextId::kReadoutLens, "Linza"},
    {TextId::kMenuFile, "&Ma'lumot"},
    {TextId::kOpenStereoPair, "Ochish stereo juftlikni"},
    {TextId::kRecentPairs, "Oxirgi juftliklar"},
    {TextId::kRecentPairsEmpty, "(bo'sh)"},
    {TextId::kSave3DMenu, "Saqlash 3D suratni"},
    {TextId::kCropCommon, "Umumiy qismini saqlash"},
    {TextId::kStripMetadata, "Joylashuv va ma'lumotlarsiz saqlash"},
    {TextId::kExportStereo, "Eksport stereo juftlik..."},
    {TextId::kExit, "C&hiqish"},
    {TextId::kMenuAnaglyph, "Anaglif"},
    {TextId::kModeColour, "Rangli"},
    {TextId::kModeHalf, "Yarim rangli"},
    {TextId::kModeOptimised, "Optimallashtirilgan"},
    {TextId::kModeDubois, "Dubois"},
    {TextId::kMenuEdit, "&Tahrir"},
    {TextId::kUndo, "Bekor qilish"},
    {TextId::kRedo, "Qaytarish"},
    {TextId::kMenuAlign, "Tekislash"},
    {TextId::kZoomIn, "Kattalashtirish 0,1%"},
    {TextId::kZoomOut, "Kichraytirish 0,1%"},
    {TextId::kKeystoneTopWider, "Tepasi kengroq 0,1%"},
    {TextId::kKeystoneTopNarrower, "Tepasi torroq 0,1%"},
    {TextId::kKeystoneRightTaller, "O'ng tomoni balandroq 0,1%"},
    {TextId::kKeystoneRightShorter, "O'ng tomoni pastroq 0,1%"},
    {TextId::kLensMiddleLarger, "Markazi kattaroq 0,1%"},
    {TextId::kLensMiddleSmaller, "Markazi kichikroq 0,1%"},
    {TextId::kMenuView, "&Ko'rinish"},
    {TextId::kLoupe, "Lupa"},
    {TextId::kDepthPoints, "Chuqurlik nuqtalari"},
    {TextId::kSaveFrame, "Saqlanadigan chegara"},
    {TextId::kResetSaveFrame, "Chegarani tiklash"},
    {TextId::kMenuHelp, "&Yordam"},
    {TextId::kOpenHelp, "Ochish Yor&dam"},
    {TextId::kAbout, "&Haqida..."},
    {TextId::kAboutCaption, "Tavrin haqida"},
    {TextId::kAboutVersion, "Tavrin Version 1.1 "},
    {TextId::kAboutLine, "Stereo juftlikdan 3D surat"},
    {TextId::kUnderstood, "TUSHUNDIM"},
    {TextId::kSaveWholeCaption, "How to Save"},
    {TextId::kSaveWholeCancel, "Bekor"},
    {TextId::kSaveWholeText, "Siz yaratgan suratingizni saqlamoqchi bo'lsangiz Saqlashni bosing. Kerakli joyni "
     "saqlamoqchi bo'lsangiz belgilashni bosing. Yaratgan rasmingizni saqlamoqchi "
     "bo'lmasangiz Bekorni bosing  "},
    {TextId::kSaveWholeMark, "Belgilash"},
    {TextId::kSaveWholeSave, "Saqlash"},
    {TextId::kErrSavCaption, "How to do it"},
    {TextId::kErrSavText, "Siz Birinchi va Ikkinchi rasmni oching. Keyin saqlaysiz. Hozir saqlay olmaysiz..."},
    {TextId::kOpenDialogTitle, "Ochish"},
    {TextId::kSaveDialogTitle, "Saqlash"},
    {TextId::kPicturesFilter, "Images"},
    {TextId::kSaving, "Saqlanmoqda..."},
    {TextId::kOpening, "Ochilmoqda..."},
    {TextId::kNoSharedPart, "Stereo juftlik saqlanmadi: rasmlar bir-birining ustiga tushmaydi, ikkala ko'z ko'radigan qism yo'q."},
    {TextId::kRecentFileGone, "Fayl topilmadi, u ro'yxatdan olib tashlandi:\n"},
    {TextId::kShowDetails, "Batafsil..."},
    {TextId::kHideDetails, "Yashirish..."},
    {TextId::kHelpTitle, "Tavrin \u2013 Yordam"},};

// Runs only at compile time, inside the static_assert below. Row i must carry id i and a non-null,
// non-empty text, which is what lets Text promise a text that is never empty.
constexpr bool EveryIdHasItsRow() {
  for (std::size_t i = 0; i < std::size(kTexts); ++i) {
    // For example, a row for kOpenSecond placed before kOpenFirst puts id 2 at index 1 and fails
    // here. A row whose text is "" fails on its first character.
    if (kTexts[i].key != static_cast<TextId>(i) || kTexts[i].text == nullptr || kTexts[i].text[0] == '\0') {
      return false;
    }
  }
  return true;
}

// kCount is the last enumerator, so its value is the number of real ids. A missing or extra row
// fails this check even when every row present is in order.
static_assert(std::size(kTexts) == static_cast<std::size_t>(TextId::kCount), "a text id without a row");
static_assert(EveryIdHasItsRow(), "a row out of the ids' order, or without a text");

}  // namespace

// Precondition: id is a real text id, not kCount. The index is the id's value, which the asserts
// make equal to its row, so the lookup takes constant time. It returns a pointer to a string
// literal that lives for the whole program.
const char* Text(TextId id) { return kTexts[static_cast<std::size_t>(id)].text; }

}  // namespace res
