#pragma once

// Every text the window shows that no value of a lower layer decides, by
// one name each: the one place a word of the interface is changed. Texts
// built from values (a save's result, an aligner's refusal, the depth) are
// worded by their own tables in res/.
namespace res {

enum class TextId {
  // The program's name: the composer's caption, and every notice's and
  // the progress window's.
  kProgramName,
  // The composer's controls.
  kOpenFirst,
  kOpenSecond,
  kCreate3D,
  kShiftLeftLarge,
  kRotateLarge,
  kShiftDownSmall,
  kShiftRightLarge,
  kShiftUpSmall,
  kShiftUpLarge,
  kShiftRightSmall,
  kShiftDownLarge,
  kRotateSmall,
  kShiftLeftSmall,
  kSwap,
  kBlackWhite,
  kSave3DButton,
  kAutoAlign,
  // The keypad's tooltips: what a button does to the first picture, and
  // the key that does the same.
  kTipShiftLeftLarge,
  kTipRotateCcwLarge,
  kTipShiftDownSmall,
  kTipShiftRightLarge,
  kTipShiftUpSmall,
  kTipShiftUpLarge,
  kTipShiftRightSmall,
  kTipShiftDownLarge,
  kTipRotateCcwSmall,
  kTipShiftLeftSmall,
  kTipRotateCwSmall,
  kTipRotateCwLarge,
  // The readout's labels: "Siljish: X, Y px  Burchak: A°" and
  // "Masshtab: Z%  Perspektiva: V% / H%".
  kReadoutShift,
  kReadoutAngle,
  kReadoutZoom,
  kReadoutKeystone,
  kReadoutLens,
  // The menus, in menu order.
  kMenuFile,
  kOpenStereoPair,
  kRecentPairs,
  kRecentPairsEmpty,
  kSave3DMenu,
  kCropCommon,
  kStripMetadata,
  kExportStereo,
  kExit,
  kMenuAnaglyph,
  kModeColour,
  kModeHalf,
  kModeOptimised,
  kModeDubois,
  kMenuEdit,
  kUndo,
  kRedo,
  kMenuAlign,
  kZoomIn,
  kZoomOut,
  kKeystoneTopWider,
  kKeystoneTopNarrower,
  kKeystoneRightTaller,
  kKeystoneRightShorter,
  kLensMiddleLarger,
  kLensMiddleSmaller,
  kMenuView,
  kLoupe,
  kDepthPoints,
  kSaveFrame,
  kResetSaveFrame,
  kMenuHelp,
  kOpenHelp,
  kAbout,
  // The About box and the two guidance dialogs.
  kAboutCaption,
  kAboutVersion,
  kAboutLine,
  kUnderstood,
  kSaveWholeCaption,
  kSaveWholeCancel,
  kSaveWholeText,
  kSaveWholeMark,
  kSaveWholeSave,
  kErrSavCaption,
  kErrSavText,
  // File dialogs: their titles, and the pictures' filter's description.
  kOpenDialogTitle,
  kSaveDialogTitle,
  kPicturesFilter,
  // While a file is written or read.
  kSaving,
  kOpening,
  // Notices: "Eksport stereo juftlik..." on a pair whose views share no
  // pixel; a recent pair's file gone (its path follows on the next line).
  kNoSharedPart,
  kRecentFileGone,
  // A notice's button that shows its details, and hides them again.
  kShowDetails,
  kHideDetails,
  // The guide's window.
  kHelpTitle,  kCount  // not a text: the number of ids
};

// The text of the id, UTF-8 ("&" marks a menu's mnemonic); never empty.
const char* Text(TextId id);

}  // namespace res
