// The window's catalog of texts: every id has one, the texts the window has
// always shown keep their bytes, and the templates, menus and tooltips take
// theirs from the catalog rather than typing them again.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "res/KeypadTips.h"
#include "res/Templates.h"
#include "res/WindowTexts.h"

namespace {

using res::Text;
using res::TextId;

// The texts of the first window, byte for byte (blanks at the ends
// included): menus, buttons, check boxes and the three dialogs.
TEST(WindowTexts, EveryIdHasItsTextAndTheFirstWindowsTextsKeepTheirBytes) {
  // This assumes the ids run without gaps from 0 up to kCount, so casting each index yields a real
  // id.
  for (int i = 0; i < static_cast<int>(TextId::kCount); ++i) {
    EXPECT_NE(std::string(Text(static_cast<TextId>(i))), "") << "id " << i;
  }
  // Blanks at the ends count: kAboutVersion ends in one space and kSaveWholeText in two.
  const struct {
    TextId id;
    const char* bytes;
  } kFirstTexts[] = {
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
      {TextId::kMenuFile, "&Ma'lumot"},
      {TextId::kSave3DMenu, "Saqlash 3D suratni"},
      {TextId::kExit, "C&hiqish"},
      {TextId::kMenuHelp, "&Yordam"},
      {TextId::kOpenHelp, "Ochish Yor&dam"},
      {TextId::kAbout, "&Haqida..."},
      {TextId::kAboutCaption, "Tavrin haqida"},
      {TextId::kAboutVersion, "Tavrin Version 1.1 "},
      {TextId::kUnderstood, "TUSHUNDIM"},
      {TextId::kSaveWholeCaption, "How to Save"},
      {TextId::kSaveWholeCancel, "Bekor"},
      {TextId::kSaveWholeText,
       "Siz yaratgan suratingizni saqlamoqchi bo'lsangiz Saqlashni bosing. Kerakli joyni saqlamoqchi "
       "bo'lsangiz belgilashni bosing. Yaratgan rasmingizni saqlamoqchi bo'lmasangiz Bekorni bosing  "},
      {TextId::kSaveWholeMark, "Belgilash"},
      {TextId::kSaveWholeSave, "Saqlash"},
      {TextId::kErrSavCaption, "How to do it"},
      {TextId::kErrSavText, "Siz Birinchi va Ikkinchi rasmni oching. Keyin saqlaysiz. Hozir saqlay olmaysiz..."},
      {TextId::kPicturesFilter, "Images"},
  };
  // Both sides are compared as std::string, so any extra, missing or changed byte fails the check.
  for (const auto& c : kFirstTexts) EXPECT_EQ(std::string(Text(c.id)), c.bytes);
}

// Every caption, control text, menu title, menu item and keypad tooltip the window shows must be
// one of the catalog's texts, byte for byte.
TEST(WindowTexts, TemplatesMenusAndTooltipsShowOnlyCatalogTexts) {
  // Only membership is checked, so two ids that share one text collapse into a single entry here.
  std::set<std::string> catalog;
  for (int i = 0; i < static_cast<int>(TextId::kCount); ++i) catalog.insert(Text(static_cast<TextId>(i)));
  std::vector<std::string> shown;
  // The window's own template and the templates of its three dialogs.
  for (const res::DialogTemplate* t :
       {&res::ComposerTemplate(), &res::AboutTemplate(), &res::SaveWholeTemplate(), &res::ErrSavTemplate()}) {
    shown.push_back(t->caption);
    for (const res::ControlTemplate& c : t->controls) {
      // A control with no text shows nothing, so it is not checked.
      if (!c.text.empty()) shown.push_back(c.text);
    }
  }
  // Each menu's title and all of its items are collected.
  for (const res::Menu& menu : res::ComposerMenu()) {
    shown.push_back(menu.text);
    for (const res::MenuItem& item : menu.items) shown.push_back(item.text);
  }
  for (const res::KeypadTip& tip : res::KeypadTips()) shown.push_back(tip.text);
  // The failure message names the stray text, so the text that has to move into the catalog is
  // easy to find.
  for (const std::string& text : shown) EXPECT_TRUE(catalog.contains(text)) << "typed outside the catalog: " << text;
}

}  // namespace
