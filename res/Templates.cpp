#include "res/Templates.h"

#include "res/ResourceIds.h"

namespace res {

const DialogTemplate& ComposerTemplate() {
  // Every control is placed by the layout before the window is first shown,
  // so the template carries no positions of its own.
  static const DialogTemplate t{
      IDD_COMPOSER,
      "Tavrin",
      372,
      289,
      "MS Shell Dlg",
      11,
      true,
      true,
      IDR_COMPOSER_MENU,
      {
          {IDC_COMPOSITE_PANE, ControlKind::BlackFrame, "", 0, 0, 0, 0, false},
          {IDC_FIRST_PANE, ControlKind::BlackFrame, "", 0, 0, 0, 0, false},
          {IDC_SECOND_PANE, ControlKind::BlackFrame, "", 0, 0, 0, 0, false},
          {IDC_OPEN_FIRST, ControlKind::PushButton, "Ochish Birinchi rasmni", 0, 0, 0, 0, true},
          {IDC_OPEN_SECOND, ControlKind::PushButton, "Ochish Ikkinchi rasmni", 0, 0, 0, 0, true},
          {IDC_CREATE_3D, ControlKind::PushButton, "Yaratish 3D suratni", 0, 0, 0, 0, true},
          {IDC_SHIFT_LEFT_LARGE, ControlKind::PushButton, "<<", 0, 0, 0, 0, true},
          {IDC_ROTATE_CCW_LARGE, ControlKind::PushButton, "RR", 0, 0, 0, 0, true},
          {IDC_SHIFT_DOWN_SMALL, ControlKind::PushButton, "v", 0, 0, 0, 0, true},
          {IDC_SHIFT_RIGHT_LARGE, ControlKind::PushButton, ">>", 0, 0, 0, 0, true},
          {IDC_SHIFT_UP_SMALL, ControlKind::PushButton, "^", 0, 0, 0, 0, true},
          {IDC_SHIFT_UP_LARGE, ControlKind::PushButton, "A", 0, 0, 0, 0, true},
          {IDC_SHIFT_RIGHT_SMALL, ControlKind::PushButton, ">", 0, 0, 0, 0, true},
          {IDC_SHIFT_DOWN_LARGE, ControlKind::PushButton, "V", 0, 0, 0, 0, true},
          {IDC_ROTATE_CCW_SMALL, ControlKind::PushButton, "R", 0, 0, 0, 0, true},
          {IDC_SHIFT_LEFT_SMALL, ControlKind::PushButton, "<", 0, 0, 0, 0, true},
          {IDC_ROTATE_CW_SMALL, ControlKind::PushButton, "R", 0, 0, 0, 0, true},
          {IDC_ROTATE_CW_LARGE, ControlKind::PushButton, "RR", 0, 0, 0, 0, true},
          {IDC_SWAP, ControlKind::AutoCheckBox, "Rasmlar o'rnini o'zgartirish", 0, 0, 0, 0, true},
          {IDC_BLACK_WHITE, ControlKind::AutoCheckBox, "Oq va Qora", 0, 0, 0, 0, true},
          {IDC_SAVE_3D, ControlKind::PushButton, "Saqlash 3Dsuratni", 0, 0, 0, 0, true},
          {IDC_AUTO_ALIGN, ControlKind::PushButton, "Avtomatik tekislash", 0, 0, 0, 0, true},
          {IDC_AUTO_ALIGN_REPORT, ControlKind::StaticText, "", 0, 0, 0, 0, false},
          {IDC_READOUT, ControlKind::StaticText, "", 0, 0, 0, 0, false},
          {IDC_READOUT_WARP, ControlKind::StaticText, "", 0, 0, 0, 0, false},
      }};
  return t;
}

const std::vector<Menu>& ComposerMenu() {
  static const std::vector<Menu> m{
      {"&Ma'lumot",
       {
           {"Ochish Birinchi rasmni", IDC_OPEN_FIRST},
           {"Ochish Ikkinchi rasmni", IDC_OPEN_SECOND},
           {"Ochish stereo juftlikni", IDC_OPEN_STEREO_PAIR},
           {"Yaratish 3D suratni", IDC_CREATE_3D},
           {"Avtomatik tekislash", IDC_AUTO_ALIGN},
           {"Saqlash 3D suratni", IDC_SAVE_3D},
           {"Umumiy qismini saqlash", IDM_CROP_COMMON, false, false, true},
           {"Eksport stereo juftlik...", IDM_EXPORT_STEREO},
           {"C&hiqish", IDCANCEL},
       }},
      {"Anaglif",
       {
           {"Rangli", IDM_MODE_COLOUR, true, true},
           {"Yarim rangli", IDM_MODE_HALF, true},
           {"Optimallashtirilgan", IDM_MODE_OPTIMISED, true},
           {"Dubois", IDM_MODE_DUBOIS, true},
       }},
      {"&Tahrir",
       {
           {"Bekor qilish", ID_EDIT_UNDO},
           {"Qaytarish", ID_EDIT_REDO},
       }},
      {"Tekislash",
       {
           {"Kattalashtirish 0,1%", IDM_ZOOM_IN},
           {"Kichraytirish 0,1%", IDM_ZOOM_OUT},
           {"Tepasi kengroq 0,1%", IDM_KEYSTONE_TOP_WIDER},
           {"Tepasi torroq 0,1%", IDM_KEYSTONE_TOP_NARROWER},
           {"O'ng tomoni balandroq 0,1%", IDM_KEYSTONE_RIGHT_TALLER},
           {"O'ng tomoni pastroq 0,1%", IDM_KEYSTONE_RIGHT_SHORTER},
           {"Markazi kattaroq 0,1%", IDM_LENS_MIDDLE_LARGER},
           {"Markazi kichikroq 0,1%", IDM_LENS_MIDDLE_SMALLER},
       }},
      {"&Ko'rinish",
       {
           {"Lupa", ID_VIEW_LOUPE},
           {"Chuqurlik nuqtalari", IDM_VIEW_DEPTH_POINTS, false, false, true},
       }},
      {"&Yordam",
       {
           {"Ochish Yor&dam", ID_HELP},
           {"&Haqida...", IDM_ABOUTBOX},
       }},
  };
  return m;
}

const DialogTemplate& AboutTemplate() {
  static const DialogTemplate t{
      IDD_ABOUTBOX, "Tavrin haqida", 235, 50, "MS Shell Dlg", 8, false, false, 0,
      {
          {-1, ControlKind::Icon, "", 0, 1, 42, 46, false},
          {-1, ControlKind::StaticText, "Tavrin Version 1.1 ", 45, 9, 119, 8, false},
          {-1, ControlKind::StaticText, "Stereo juftlikdan 3D surat", 45, 31, 118, 14, false},
          {IDOK, ControlKind::DefPushButton, "TUSHUNDIM", 178, 7, 52, 40, true},
      }};
  return t;
}

const DialogTemplate& SaveWholeTemplate() {
  static const DialogTemplate t{
      IDD_SAVEWHOLE, "How to Save", 186, 63, "MS Shell Dlg", 8, false, false, 0,
      {
          {IDCANCEL, ControlKind::PushButton, "Bekor", 129, 42, 50, 14, true},
          {-1, ControlKind::StaticText,
           "Siz yaratgan suratingizni saqlamoqchi bo'lsangiz Saqlashni bosing. Kerakli joyni "
           "saqlamoqchi bo'lsangiz belgilashni bosing. Yaratgan rasmingizni saqlamoqchi "
           "bo'lmasangiz Bekorni bosing  ",
           15, 4, 157, 33, false},
          {IDC_SAVEWHOLE_MARK, ControlKind::PushButton, "Belgilash", 69, 42, 50, 14, true},
          {IDC_SAVEWHOLE_SAVE, ControlKind::PushButton, "Saqlash", 7, 42, 50, 14, true},
      }};
  return t;
}

const DialogTemplate& ErrSavTemplate() {
  static const DialogTemplate t{
      IDD_ERRSAV, "How to do it", 186, 55, "MS Shell Dlg", 8, false, false, 0,
      {
          {IDOK, ControlKind::DefPushButton, "TUSHUNDIM", 17, 35, 155, 14, true},
          {-1, ControlKind::StaticText,
           "Siz Birinchi va Ikkinchi rasmni oching. Keyin saqlaysiz. Hozir saqlay olmaysiz...", 15, 6,
           160, 27, false},
      }};
  return t;
}

}  // namespace res
