#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AlignmentHistory.h"
#include "app/FrameGrip.h"
#include "app/LastFolderFile.h"
#include "app/RecentPairs.h"
#include "app/WindowServices.h"
#include "compose/CompositeGeometry.h"
#include "compose/Composition.h"
#include "compose/PipelinePass.h"
#include "files/ExifRewrite.h"
#include "files/StereoFile.h"
#include "res/OpenFailureText.h"
#include "draw/Paint.h"
#include "draw/Rect.h"
#include "files/PictureReaders.h"
#include "files/PictureLimits.h"
#include "imaging/PixelBitmap.h"
#include "res/AppIcon.h"

namespace align {
struct AlignmentResult;
}

namespace app {

using imaging::CPixelBitmap;

// Kinds of size change a host reports to OnSize.
enum SizeType { kSizeRestored = 0, kSizeMinimized = 1, kSizeMaximized = 2 };

// The composer window's logic: its state record, the handlers of every
// message and command, and the picture work done when it paints or saves.
// It runs without any toolkit; all it asks of one goes through
// WindowServices.
//
// Rule kept throughout: apart from loading and saving, a handler only
// changes the state record, places controls and invalidates panes; pictures
// are processed in the next paint.
// The "Anaglif" menu's command that chooses the mode, and the mode a
// command chooses (none for any other command).
int CommandOfAnaglyphMode(compose::AnaglyphMode mode);
std::optional<compose::AnaglyphMode> AnaglyphModeOfCommand(int command);

class CComposerDlg;

// The alignment the state record describes: the keypad's shift and angle,
// the check boxes and the colour mode.
compose::Alignment AlignmentOf(const CComposerDlg& dlg);

class CComposerDlg {
 public:
  explicit CComposerDlg(WindowServices& services);
  ~CComposerDlg() = default;
  CComposerDlg(const CComposerDlg&) = delete;
  CComposerDlg& operator=(const CComposerDlg&) = delete;

  // Dispatch: every command id reaches its one handler (buttons and menu
  // items alike); unknown ids are ignored.
  void OnCommand(int id);

  // Messages.
  bool OnInitDialog();
  void OnSize(int type, int width, int height);
  // The window went to a screen of another scale: its panes' pixels were
  // made afresh, so the previews and the 3D picture are made again for them.
  void OnDevicePixelRatioChange();
  void OnPaint();
  void OnMouseMove(int x, int y);
  void OnLButtonDown(int x, int y);
  // The left button let go: ends a drag of the saved frame's outline.
  void OnLButtonUp(int x, int y);
  res::HICON OnQueryDragIcon();
  void OnDestroy();

  // Commands.
  void OnOpenFirst();
  void OnOpenSecond();
  void OnOpenStereoPair();
  void OnCreate3D();
  void OnShiftLeftLarge();
  void OnShiftLeftSmall();
  void OnShiftRightSmall();
  void OnShiftRightLarge();
  void OnShiftDownSmall();
  void OnShiftDownLarge();
  void OnShiftUpSmall();
  void OnShiftUpLarge();
  void OnRotateCwSmall();
  void OnRotateCwLarge();
  void OnRotateCcwSmall();
  void OnRotateCcwLarge();
  void OnSwapToggle();
  void OnBlackWhiteToggle();
  void OnSave3D();
  // "Eksport stereo juftlik...": the aligned pair as a stereo file, of the
  // kind the save dialog's filter (or the name's suffix) chooses.
  void OnExportStereo();
  // "Umumiy qismini saqlash": saves keep only what both eyes see.
  void OnCropCommonToggle();
  bool CropCommon() const { return cropCommon_; }
  // The choice kept from the last run, ticked at start.
  void StartWithCropCommon(bool on);
  // "Joylashuv va ma'lumotlarsiz saqlash": saves and exports write none of
  // the first picture's Exif (capture date, camera, GPS place).
  void OnStripMetadataToggle();
  bool StripMetadata() const { return stripMetadata_; }
  void StartWithStripMetadata(bool on);
  // "Chuqurlik nuqtalari" on or off, its tick with it (the kept choice at
  // start; the menu item toggles it).
  void ShowDepthPoints(bool on);
  bool DepthPointsShown() const { return m_showDepthPoints != 0; }
  void OnAutoAlign();
  void OnAbout();
  void OnHelp();
  // Chooses how the layers are mixed; repaints as the check boxes do.
  void SetAnaglyphMode(compose::AnaglyphMode mode);
  // The mode a run starts in (the one kept from the last run): chosen
  // without a step of the history.
  void StartInAnaglyphMode(compose::AnaglyphMode mode);
  void OnUndo();
  void OnRedo();
  void OnZoomIn();
  void OnZoomOut();
  void OnKeystoneTopWider();
  void OnKeystoneTopNarrower();
  void OnKeystoneRightTaller();
  void OnKeystoneRightShorter();
  void OnLensMiddleLarger();
  void OnLensMiddleSmaller();
  void OnViewDepthPoints();

  // The saved frame. "Saqlanadigan chegara" shows over the composite pane a
  // dashed outline of exactly what "Saqlash" writes (never saved with it):
  // the first layer's frame, what both eyes see with "Umumiy qismini
  // saqlash" on, within the frame chosen by dragging the outline's edges,
  // corners or inside. The chosen frame is part of the alignment (one step
  // a drag); "Chegarani tiklash" gives it up.
  void OnViewSaveFrame();
  void ShowSaveFrame(bool on);
  bool SaveFrameShown() const { return saveFrameShown_; }
  void OnResetSaveFrame();
  // A frame of the full-size saved picture (none: the whole picture) as
  // one alignment step.
  void ChooseSaveFrame(const std::optional<draw::Rect>& frame);
  // The outline's rectangle in the composite pane's logical pixels, as the
  // last screen pass placed the 3D picture (empty without one).
  draw::Rect SaveFrameOnPane();

  // Alignment history. Every command that changes the alignment calls
  // RecordAlignmentStep once it has changed the fields: a change becomes one
  // undo step (the automatic alignment's too, however many fields it set)
  // and the readout and the report line show the new values. A loaded
  // picture starts a new history with both lines empty.
  const AlignmentState& Alignment() const { return alignment_; }
  void RecordAlignmentStep();
  // Whether a key has moved the shift, turn, zoom or keystone off what the
  // automatic alignment measured (m_measured set).
  bool VerticalTermsMovedFromMeasured() const;
  void StartAlignmentHistory();
  // Puts a step back as undo and redo do: the fields, the flags and the
  // repaint the commands that change them would give, the check boxes'
  // ticks, the readout and the report line of that step.
  void RestoreAlignment(const AlignmentStep& step);
  void ShowAlignmentReadout();
  // The readout and the report line together.
  void ShowAlignmentLines();
  // The automatic alignment's result put into the keypad's fields (or, for
  // a pair it could not measure, only into the report line), as one step.
  void ApplyAutoAlignment(std::shared_ptr<const align::PairEstimate> found);

  // Layout.
  void LayoutControls();
  void MoveControl(int id, int x, int y, int width, int height);
  // The smallest client area whose layout keeps every control inside it
  // and gives the right-hand column at least columnWidth pixels.
  static draw::Size MinimumClientSize(int columnWidth);

  // Pictures.
  // A copy of the source made over by the passes the pipeline switches of
  // the state record ask for (the previews' refit).
  void RunPipeline(CPixelBitmap& target, const CPixelBitmap* source);
  // The composition of the loaded pair, given the state record's alignment:
  // every 3D picture the window shows or saves is rendered through it.
  compose::Composition& SyncedComposition();
  void ComposeAnaglyph(bool screenPass);
  // ComposeAnaglyph's save pass, which the save also asks for the picture
  // it writes: the whole 3D picture as saved (m_saveRegion 0) or the marked
  // rectangle's cut, borrowed from the layer that holds it; null when there
  // is nothing to write.
  draw::HBITMAP ComposeSavePass();
  void DrawPaneFrame(draw::Surface& surface, const draw::Rect& rect);
  bool PaneInUpdateRect(int paneId, draw::Rect update);
  void InvalidatePane(int paneId);

  // Files.
  void SaveComposite(int region);
  // Loads a picture file into slot 1 (first) or 2 (second) exactly as the
  // open commands do after their file dialog, with the readers of the scope
  // (the open commands' own unless another way of opening asks for every
  // reader); FALSE, nothing changed, when the file gives no picture (why,
  // in `failed` when given).
  bool OpenPictureFile(int slot, const std::string& path,
                       files::ReaderScope scope = files::ReaderScope::kOpenCommands,
                       res::FailedOpen* failed = nullptr);
  // Installs an already decoded picture into slot 1 or 2 with exactly the
  // state changes of an open; FALSE, nothing changed, for no picture or no
  // memory.
  bool InstallPicture(int slot, draw::OwnedBitmap picture);
  // Both slots from one stereo file, as opening its two views one after the
  // other would; FALSE, nothing changed, when the file gives no pair (why,
  // in `why` when given).
  bool OpenStereoFile(const std::string& path, files::StereoRefusal* why = nullptr);
  // Says in a notice why one file chosen or dropped as a pair gave none.
  void ExplainNoPair(files::StereoRefusal why, const std::string& path);
  // One stereo file, or two pictures (in the order OrderPicturePair gives):
  // both slots filled and TRUE. Otherwise FALSE, and a notice names each
  // file that did not open and why; a picture of the two that did open is
  // in its slot. Any other count fails with a notice, changing nothing.
  bool OpenPaths(const std::vector<std::string>& paths);
  // An entry of "Oxirgi juftliklar" opened again: a stereo file as
  // OpenStereoFile opens it, two pictures into the slots they came from.
  // A file that is no longer there takes its entry off the list, with a
  // notice; a pair that does not open is told as OpenPaths tells it.
  bool OpenRecentPair(const RecentPair& pair);
  // The pairs opened last, newest first: every stereo file or pair of
  // pictures opened from files (both slots filled from files, one after
  // the other or at once) goes first.
  const RecentPairs& Recent() const { return recentPairs_; }
  void SetRecent(RecentPairs recent) { recentPairs_ = std::move(recent); }
  // Files dropped on the window: one picture that is no stereo pair (a
  // stereo file of one picture gives that picture) fills the slot of the
  // pane it was dropped on (slot 1 or 2; 0 for none, where it changes
  // nothing); anything else goes as OpenPaths.
  bool DropPaths(const std::vector<std::string>& paths, int slot);
  // The most pixels a picture (or a stereo file's view) may have to be
  // opened: files::kMaxPicturePixels unless the window's setting says
  // otherwise. Every open also refuses, as it refuses an unreadable file, a
  // pair whose job would need more memory than the machine has available.
  void SetMaxPicturePixels(std::int64_t maxPixels) { maxPicturePixels_ = maxPixels; }
  std::int64_t MaxPicturePixels() const { return maxPicturePixels_; }

  // The folder every file dialog starts in: that of the last picture
  // opened or saved, "" before any (the dialog's own choice). With a file
  // to remember it in, it starts from the last run's and every new one is
  // written there.
  const std::string& LastFolder() const { return lastFolder_; }
  void RememberFoldersIn(LastFolderFile file);
  void NoteFolderOf(const std::string& path);

  // Region marking.
  void DrawDottedLine(draw::Bitmap& surface, int x1, int y1, int x2, int y2);

  WindowServices& services() { return services_; }
  // Stages of the screen's layer pipelines, kept between paints.
  compose::LayerStageCache& layerStages() { return composition_.stages(); }
  // What the last composite pass left for the next (scales, growth,
  // placement).
  const compose::CompositeRecord& compositeRecord() const { return composite_; }
  compose::CompositeRecord& compositeRecord() { return composite_; }

 private:
  // The picture model: the loaded pair, and every filter run on this
  // composer's pictures passes through its working arrays (declared before
  // the pictures made with them).
  compose::Composition composition_;
  // The alignment record (declared before the fields that view it).
  AlignmentState alignment_;

 public:
  // ---- The state record, in order. ----
  res::HICON m_hIcon;
  CPixelBitmap m_firstPreview{0xFFFFFF, composition_.arrays()};
  // The loaded pictures are the composition's own slots.
  CPixelBitmap& m_firstOriginal = composition_.PictureSlot(compose::Composition::kFirst);
  CPixelBitmap m_firstLayer{0xFFFFFF, composition_.arrays()};
  int m_firstLoaded = 0;
  int m_firstPaneDirty = 0;
  CPixelBitmap m_secondPreview{0xFFFFFF, composition_.arrays()};
  CPixelBitmap& m_secondOriginal = composition_.PictureSlot(compose::Composition::kSecond);
  CPixelBitmap m_secondLayer{0xFFFFFF, composition_.arrays()};
  int m_secondLoaded = 0;
  int m_secondPaneDirty = 0;
  // The alignment's fields are views of its record (Alignment()).
  int& m_shiftX = alignment_.shiftX;
  int& m_shiftY = alignment_.shiftY;
  double& m_angle = alignment_.angle;
  int& m_blackWhite = alignment_.blackWhite;
  int& m_swap = alignment_.swap;
  int m_firstRescale = 0;
  int m_secondRescale = 0;
  int m_placementDirty = 0;
  int m_layersDirty = 0;
  int m_markMode = 0;
  int m_mouseX = 0;
  int m_mouseY = 0;
  int m_corner1X = 0;
  int m_corner1Y = 0;
  int m_corner2X = 0;
  int m_corner2Y = 0;
  int m_saveRegion = 0;
  int m_applyChannel = 0;
  int& m_created = alignment_.created;
  int m_compositeDirty = 0;
  int m_applyGray = 0;
  int m_applyRotate = 0;
  int m_applyScale = 0;
  int m_rotateSmooth = 0;
  int m_channelCyan = 0;
  double m_scale = 0.0;
  double m_rotateAngle = 0.0;
  // The anaglyph's colour mode ("Anaglif" menu).
  compose::AnaglyphMode& m_anaglyphMode = alignment_.colourMode;
  // The first picture's zoom and keystone, in percent (neutral: 100, 0, 0).
  double& m_zoom = alignment_.zoom;
  double& m_keystoneV = alignment_.keystoneV;
  double& m_keystoneH = alignment_.keystoneH;
  // The fraction of a pixel the automatic alignment moves the first picture
  // down by, beyond m_shiftY, when it warps it anyway (no key sets it).
  double& m_offsetY = alignment_.offsetY;
  // What "Avtomatik tekislash" last measured on this pair (null: nothing),
  // which its report line and the depth markers show.
  std::shared_ptr<const align::PairEstimate>& m_measured = alignment_.measured;
  // "Chuqurlik nuqtalari": markers at its nearest and farthest points.
  int m_showDepthPoints = 0;

  // ---- Records that live as long as the composer (the program has one). ----
  // The client rectangle of the last layout; starts with bottom 1000 so the
  // first layout runs even for an empty client area.
  draw::Rect s_lastClientRect{0, 0, 0, 1000};
  // Size notifications OnSize only counted.
  int s_sizeCount = 0;
  // The cross-hair now drawn on the composite pane (mode 0: none).
  int s_crossMode = 0;
  int s_crossX = 0;
  int s_crossY = 0;

 private:
  WindowServices& services_;
  compose::CompositeRecord composite_;
  // Whether this composer opened the help viewer, so that it closes only
  // what it opened.
  bool helpOpened_ = false;
  AlignmentHistory alignmentHistory_;
  // What the report line under "Avtomatik tekislash" says about the present
  // alignment ("" when it says nothing).
  std::string alignmentReport_;
  // Whether the readout's second line shows any text.
  bool warpReadoutShown_ = false;
  std::string lastFolder_;
  RecentPairs recentPairs_;
  // The file each slot's picture came from, as an absolute path ("" when
  // it came from a stereo file or no file): two of them are a pair to list.
  std::string slotFiles_[2];
  void NoteSlotFiles(const std::string& first, const std::string& second);
  // Two pictures into slots 1 and 2, as OpenPaths opens them.
  bool OpenPairInSlots(const std::string& first, const std::string& second);
  // One notice naming every file that did not open, and why (none: none).
  void TellFailedOpens(const std::vector<res::FailedOpen>& failures);
  void NoteStereoFile(const std::string& path);
  std::optional<LastFolderFile> folderFile_;
  // "Umumiy qismini saqlash" (kept in the settings file).
  bool cropCommon_ = false;
  // "Joylashuv va ma'lumotlarsiz saqlash" (kept in the settings file).
  bool stripMetadata_ = false;
  // The file the first picture came from (its Exif goes into saves and
  // exports); "" when unknown.
  std::string firstSource_;
  // The Exif saves and exports keep: the first picture's, none when it has
  // none or the user chose to strip it.
  files::ExifDirectories ExifToKeep() const;
  std::int64_t maxPicturePixels_ = files::kMaxPicturePixels;
  // "Saqlanadigan chegara" (kept in the settings file; the window starts
  // with it on; the bare composer, whose pane is the plain pane, with it
  // off).
  bool saveFrameShown_ = false;
  // A drag of the outline under way: what it holds, the frame it started
  // from and the picture point it started at.
  struct FrameDrag {
    FrameGrip grip;
    draw::Rect start;
    draw::Rect bounds;
    int fromX;
    int fromY;
  };
  std::optional<FrameDrag> frameDrag_;
  // Pointer handling of the outline while no rectangle is being marked.
  void FrameMouseMove(int x, int y);
  void BeginFrameDrag(int x, int y);
  // The grip at a point of the composite pane (its own coordinates).
  FrameGrip GripOnPane(int paneX, int paneY);
  // The outline over the pane's pixels, after the screen pass drew them.
  void DrawSaveFrame(draw::Bitmap& pane, compose::Composition& composition);
};

}  // namespace app
