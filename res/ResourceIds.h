#pragma once

// Command ids, control ids and resource numbers of the program.
namespace res {

// Standard commands.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

// Resources.
constexpr int IDD_ABOUTBOX = 100;
constexpr int IDM_ABOUTBOX = 101;  // menu "&Haqida..."
constexpr int IDD_COMPOSER = 102;
constexpr int IDR_SAVEWHOLE_HTML = 106;
constexpr int IDR_ERRSAV_HTML = 107;
constexpr int IDR_MAINFRAME = 128;  // the application icon
constexpr int IDR_COMPOSER_MENU = 129;
constexpr int IDD_SAVEWHOLE = 135;
constexpr int IDD_ERRSAV = 136;
constexpr int ID_HELP = 57670;  // "Ochish Yor&dam"
constexpr int ID_EDIT_UNDO = 57643;  // "Bekor qilish"
constexpr int ID_EDIT_REDO = 57644;  // "Qaytarish"
constexpr int ID_VIEW_LOUPE = 32771;  // "Lupa": the window's own, not the composer's

// Composer controls and commands.
constexpr int IDC_COMPOSITE_PANE = 1000;
constexpr int IDC_OPEN_FIRST = 1001;
constexpr int IDC_OPEN_SECOND = 1002;
constexpr int IDC_FIRST_PANE = 1003;
constexpr int IDC_SECOND_PANE = 1004;
constexpr int IDC_CREATE_3D = 1005;
constexpr int IDC_SHIFT_LEFT_LARGE = 1006;    // "<<"
constexpr int IDC_ROTATE_CCW_LARGE = 1007;    // "RR" left
constexpr int IDC_SHIFT_DOWN_SMALL = 1008;    // "v"
constexpr int IDC_SHIFT_RIGHT_LARGE = 1009;   // ">>"
constexpr int IDC_SHIFT_UP_SMALL = 1010;      // "^"
constexpr int IDC_SHIFT_UP_LARGE = 1011;      // "A"
constexpr int IDC_SWAP = 1012;                // check box
constexpr int IDC_BLACK_WHITE = 1013;         // check box
constexpr int IDC_SAVE_3D = 1014;
constexpr int IDC_SHIFT_RIGHT_SMALL = 1016;   // ">"
constexpr int IDC_SHIFT_DOWN_LARGE = 1017;    // "V"
constexpr int IDC_ROTATE_CCW_SMALL = 1018;    // "R" left
constexpr int IDC_SHIFT_LEFT_SMALL = 1021;    // "<"
constexpr int IDC_ROTATE_CW_SMALL = 1022;     // "R" right
constexpr int IDC_ROTATE_CW_LARGE = 1023;     // "RR" right
constexpr int IDC_AUTO_ALIGN = 1024;          // "Avtomatik tekislash"
constexpr int IDC_AUTO_ALIGN_REPORT = 1025;   // its result, under it
constexpr int IDC_READOUT = 1040;             // static: the shift and the angle
constexpr int IDC_READOUT_WARP = 1041;        // static: zoom, keystone and lens, when not neutral
constexpr int IDC_OPEN_STEREO_PAIR = 1026;    // menu "Ochish stereo juftlikni"

// The "Anaglif" menu's colour modes, in menu order.
constexpr int IDM_MODE_COLOUR = 1050;     // "Rangli"
constexpr int IDM_MODE_HALF = 1051;       // "Yarim rangli"
constexpr int IDM_MODE_OPTIMISED = 1052;  // "Optimallashtirilgan"
constexpr int IDM_MODE_DUBOIS = 1053;     // "Dubois"

// The "Tekislash" menu: the first picture's zoom and keystone, step by step.
constexpr int IDM_ZOOM_IN = 1060;                // "Kattalashtirish 0,1%"
constexpr int IDM_ZOOM_OUT = 1061;               // "Kichraytirish 0,1%"
constexpr int IDM_KEYSTONE_TOP_WIDER = 1062;     // "Tepasi kengroq 0,1%"
constexpr int IDM_KEYSTONE_TOP_NARROWER = 1063;  // "Tepasi torroq 0,1%"
constexpr int IDM_KEYSTONE_RIGHT_TALLER = 1064;  // "O'ng tomoni balandroq 0,1%"
constexpr int IDM_KEYSTONE_RIGHT_SHORTER = 1065; // "O'ng tomoni pastroq 0,1%"
// ... and its lens term, the middle against the edges.
constexpr int IDM_LENS_MIDDLE_LARGER = 1067;     // "Markazi kattaroq 0,1%"
constexpr int IDM_LENS_MIDDLE_SMALLER = 1068;    // "Markazi kichikroq 0,1%"
// "Ko'rinish": markers at the nearest and farthest points on the pane.
constexpr int IDM_VIEW_DEPTH_POINTS = 1066;      // "Chuqurlik nuqtalari"
// "Ko'rinish": the outline of what "Saqlash" writes, and the chosen frame
// given up for the whole picture again.
constexpr int IDM_VIEW_SAVE_FRAME = 1080;        // "Saqlanadigan chegara" (a tick)
constexpr int IDM_RESET_SAVE_FRAME = 1081;       // "Chegarani tiklash"

// The "Ma'lumot" menu's stereo export and the save's choices: keep what
// both eyes see, write no Exif.
constexpr int IDM_EXPORT_STEREO = 1070;  // "Eksport stereo juftlik..."
constexpr int IDM_CROP_COMMON = 1071;    // "Umumiy qismini saqlash" (a tick)
constexpr int IDM_STRIP_METADATA = 1072; // "Joylashuv va ma'lumotlarsiz saqlash" (a tick)

// Buttons of the "How to Save" dialog.
constexpr int IDC_SAVEWHOLE_MARK = 3;  // "Belgilash"
constexpr int IDC_SAVEWHOLE_SAVE = 4;  // "Saqlash"

}  // namespace res
