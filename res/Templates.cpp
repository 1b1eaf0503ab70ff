/*
 * Builds the composer window, its menu bar and three small dialogs as plain data, from the ids of
 * ResourceIds.h and the words of WindowTexts. Each getter fills a function-local static on its
 * first call and returns a reference to it. The data is therefore built once, lives until the
 * program ends, and the same object comes back on every call. Each caption and label is copied
 * into a std::string from Text at that first call. Text reads only a constant table, so the
 * getters need no order between them.
 */
#include "res/Templates.h"

#include "res/ResourceIds.h"
#include "res/WindowTexts.h"

namespace res {

// The leading fields follow DialogTemplate's order: id, caption, 372 by 289 units, font at 11
// points, bold, resizable, then the composer menu. Both large rotate buttons show kRotateLarge and
// both small ones show kRotateSmall, so only their ids and tooltips tell the direction apart. The
// three frames and three static texts take no tab stop.
const DialogTemplate& ComposerTemplate() {
  // Every control is placed by the layout before the window is first shown,
  // so the template carries no positions of its own.
  static const DialogTemplate t{
      IDD_COMPOSER,
      Text(TextId::kProgramName),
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
          {IDC_OPEN_FIRST, ControlKind::PushButton, Text(TextId::kOpenFirst), 0, 0, 0, 0, true},
          {IDC_OPEN_SECOND, ControlKind::PushButton, Text(TextId::kOpenSecond), 0, 0, 0, 0, true},
          {IDC_CREATE_3D, ControlKind::PushButton, Text(TextId::kCreate3D), 0, 0, 0, 0, true},
          {IDC_SHIFT_LEFT_LARGE, ControlKind::PushButton, Text(TextId::kShiftLeftLarge), 0, 0, 0, 0, true},
          {IDC_ROTATE_CCW_LARGE, ControlKind::PushButton, Text(TextId::kRotateLarge), 0, 0, 0, 0, true},
          {IDC_SHIFT_DOWN_SMALL, ControlKind::PushButton, Text(TextId::kShiftDownSmall), 0, 0, 0, 0, true},
          {IDC_SHIFT_RIGHT_LARGE, ControlKind::PushButton, Text(TextId::kShiftRightLarge), 0, 0, 0, 0, true},
          {IDC_SHIFT_UP_SMALL, ControlKind::PushButton, Text(TextId::kShiftUpSmall), 0, 0, 0, 0, true},
          {IDC_SHIFT_UP_LARGE, ControlKind::PushButton, Text(TextId::kShiftUpLarge), 0, 0, 0, 0, true},
          {IDC_SHIFT_RIGHT_SMALL, ControlKind::PushButton, Text(TextId::kShiftRightSmall), 0, 0, 0, 0, true},
          {IDC_SHIFT_DOWN_LARGE, ControlKind::PushButton, Text(TextId::kShiftDownLarge), 0, 0, 0, 0, true},
          {IDC_ROTATE_CCW_SMALL, ControlKind::PushButton, Text(TextId::kRotateSmall), 0, 0, 0, 0, true},
          {IDC_SHIFT_LEFT_SMALL, ControlKind::PushButton, Text(TextId::kShiftLeftSmall), 0, 0, 0, 0, true},
          {IDC_ROTATE_CW_SMALL, ControlKind::PushButton, Text(TextId::kRotateSmall), 0, 0, 0, 0, true},
          {IDC_ROTATE_CW_LARGE, ControlKind::PushButton, Text(TextId::kRotateLarge), 0, 0, 0, 0, true},
          {IDC_SWAP, ControlKind::AutoCheckBox, Text(TextId::kSwap), 0, 0, 0, 0, true},
          {IDC_BLACK_WHITE, ControlKind::AutoCheckBox, Text(TextId::kBlackWhite), 0, 0, 0, 0, true},
          {IDC_SAVE_3D, ControlKind::PushButton, Text(TextId::kSave3DButton), 0, 0, 0, 0, true},
          {IDC_AUTO_ALIGN, ControlKind::PushButton, Text(TextId::kAutoAlign), 0, 0, 0, 0, true},
          {IDC_AUTO_ALIGN_REPORT, ControlKind::StaticText, "", 0, 0, 0, 0, false},
          {IDC_READOUT, ControlKind::StaticText, "", 0, 0, 0, 0, false},
          {IDC_READOUT_WARP, ControlKind::StaticText, "", 0, 0, 0, 0, false},
      }};
  // Callers get the one shared static, not a copy, and it stays valid for the program's life.
  return t;
}

// Menus appear in bar order: file, anaglyph, edit, align, view, help. All four anaglyph modes are
// radio items, and only the colour mode starts chosen. The five items with a fifth field of true
// are ticks that start off. Exit sends IDCANCEL, the same command a cancel button sends.
const std::vector<Menu>& ComposerMenu() {
  static const std::vector<Menu> m{
      {Text(TextId::kMenuFile),
       {
           {Text(TextId::kOpenFirst), IDC_OPEN_FIRST},
           {Text(TextId::kOpenSecond), IDC_OPEN_SECOND},
           {Text(TextId::kOpenStereoPair), IDC_OPEN_STEREO_PAIR},
           {Text(TextId::kCreate3D), IDC_CREATE_3D},
           {Text(TextId::kAutoAlign), IDC_AUTO_ALIGN},
           {Text(TextId::kSave3DMenu), IDC_SAVE_3D},
           {Text(TextId::kCropCommon), IDM_CROP_COMMON, false, false, true},
           {Text(TextId::kStripMetadata), IDM_STRIP_METADATA, false, false, true},
           {Text(TextId::kExportStereo), IDM_EXPORT_STEREO},
           {Text(TextId::kExit), IDCANCEL},
       }},
      {Text(TextId::kMenuAnaglyph),
       {
           {Text(TextId::kModeColour), IDM_MODE_COLOUR, true, true},
           {Text(TextId::kModeHalf), IDM_MODE_HALF, true},
           {Text(TextId::kModeOptimised), IDM_MODE_OPTIMISED, true},
           {Text(TextId::kModeDubois), IDM_MODE_DUBOIS, true},
       }},
      {Text(TextId::kMenuEdit),
       {
           {Text(TextId::kUndo), ID_EDIT_UNDO},
           {Text(TextId::kRedo), ID_EDIT_REDO},
       }},
      {Text(TextId::kMenuAlign),
       {
           {Text(TextId::kZoomIn), IDM_ZOOM_IN},
           {Text(TextId::kZoomOut), IDM_ZOOM_OUT},
           {Text(TextId::kKeystoneTopWider), IDM_KEYSTONE_TOP_WIDER},
           {Text(TextId::kKeystoneTopNarrower), IDM_KEYSTONE_TOP_NARROWER},
           {Text(TextId::kKeystoneRightTaller), IDM_KEYSTONE_RIGHT_TALLER},
           {Text(TextId::kKeystoneRightShorter), IDM_KEYSTONE_RIGHT_SHORTER},
           {Text(TextId::kLensMiddleLarger), IDM_LENS_MIDDLE_LARGER},
           {Text(TextId::kLensMiddleSmaller), IDM_LENS_MIDDLE_SMALLER},
       }},
      {Text(TextId::kMenuView),
       {
           {Text(TextId::kLoupe), ID_VIEW_LOUPE, false, false, true},
           {Text(TextId::kDepthPoints), IDM_VIEW_DEPTH_POINTS, false, false, true},
           {Text(TextId::kSaveFrame), IDM_VIEW_SAVE_FRAME, false, false, true},
           {Text(TextId::kResetSaveFrame), IDM_RESET_SAVE_FRAME},
       }},
      {Text(TextId::kMenuHelp),
       {
           {Text(TextId::kOpenHelp), ID_HELP},
           {Text(TextId::kAbout), IDM_ABOUTBOX},
       }},
  };
  return m;
}

// Unlike the composer, this dialog is placed in fixed units: 235 by 50, 8 points, neither bold nor
// resizable, and no menu. Controls with id -1 are only shown and never addressed. IDOK is the
// default push button.
const DialogTemplate& AboutTemplate() {
  static const DialogTemplate t{
      IDD_ABOUTBOX, Text(TextId::kAboutCaption), 235, 50, "MS Shell Dlg", 8, false, false, 0,
      {
          {-1, ControlKind::Icon, "", 0, 1, 42, 46, false},
          {-1, ControlKind::StaticText, Text(TextId::kAboutVersion), 45, 9, 119, 8, false},
          {-1, ControlKind::StaticText, Text(TextId::kAboutLine), 45, 31, 118, 14, false},
          {IDOK, ControlKind::DefPushButton, Text(TextId::kUnderstood), 178, 7, 52, 40, true},
      }};
  return t;
}

// All three buttons sit on one row at y 42, each 50 by 14: save at x 7, mark at 69 and cancel at
// 129. Cancel comes first in the list, so it is first in tab order even though it sits rightmost.
const DialogTemplate& SaveWholeTemplate() {
  static const DialogTemplate t{
      IDD_SAVEWHOLE, Text(TextId::kSaveWholeCaption), 186, 63, "MS Shell Dlg", 8, false, false, 0,
      {
          {IDCANCEL, ControlKind::PushButton, Text(TextId::kSaveWholeCancel), 129, 42, 50, 14, true},
          {-1, ControlKind::StaticText,
           Text(TextId::kSaveWholeText),
           15, 4, 157, 33, false},
          {IDC_SAVEWHOLE_MARK, ControlKind::PushButton, Text(TextId::kSaveWholeMark), 69, 42, 50, 14, true},
          {IDC_SAVEWHOLE_SAVE, ControlKind::PushButton, Text(TextId::kSaveWholeSave), 7, 42, 50, 14, true},
      }};
  return t;
}

// A single wide default button, 155 units across, sits under a 160 by 27 text. IDOK is the only
// control here with an id.
const DialogTemplate& ErrSavTemplate() {
  static const DialogTemplate t{
      IDD_ERRSAV, Text(TextId::kErrSavCaption), 186, 55, "MS Shell Dlg", 8, false, false, 0,
      {
          {IDOK, ControlKind::DefPushButton, Text(TextId::kUnderstood), 17, 35, 155, 14, true},
          {-1, ControlKind::StaticText,
           Text(TextId::kErrSavText), 15, 6,
           160, 27, false},
      }};
  return t;
}

}  // namespace res
