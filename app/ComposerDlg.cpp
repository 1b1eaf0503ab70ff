#include "app/ComposerDlg.h"

#include <iterator>
#include <optional>

#include "dialogs/Dialogs.h"
#include "res/ResourceIds.h"

namespace app {

CComposerDlg::CComposerDlg(WindowServices& services)
    : composition_(services.DialogFaceColor()), m_hIcon(&res::LoadAppIcon()), services_(services) {}

namespace {

using Handler = void (CComposerDlg::*)();

struct CommandRoute {
  int id;
  Handler handler;
};

// A menu item and the button with the same id come here alike.
constexpr CommandRoute kCommandRoutes[] = {
    {res::IDC_OPEN_FIRST, &CComposerDlg::OnOpenFirst},
    {res::IDC_OPEN_SECOND, &CComposerDlg::OnOpenSecond},
    {res::IDC_OPEN_STEREO_PAIR, &CComposerDlg::OnOpenStereoPair},
    {res::IDM_ABOUTBOX, &CComposerDlg::OnAbout},
    {res::IDC_CREATE_3D, &CComposerDlg::OnCreate3D},
    {res::IDC_SHIFT_LEFT_LARGE, &CComposerDlg::OnShiftLeftLarge},
    {res::IDC_SHIFT_LEFT_SMALL, &CComposerDlg::OnShiftLeftSmall},
    {res::IDC_SHIFT_RIGHT_SMALL, &CComposerDlg::OnShiftRightSmall},
    {res::IDC_SHIFT_RIGHT_LARGE, &CComposerDlg::OnShiftRightLarge},
    {res::IDC_SHIFT_DOWN_SMALL, &CComposerDlg::OnShiftDownSmall},
    {res::IDC_SHIFT_DOWN_LARGE, &CComposerDlg::OnShiftDownLarge},
    {res::IDC_SHIFT_UP_SMALL, &CComposerDlg::OnShiftUpSmall},
    {res::IDC_SHIFT_UP_LARGE, &CComposerDlg::OnShiftUpLarge},
    {res::IDC_ROTATE_CW_SMALL, &CComposerDlg::OnRotateCwSmall},
    {res::IDC_ROTATE_CW_LARGE, &CComposerDlg::OnRotateCwLarge},
    {res::IDC_ROTATE_CCW_SMALL, &CComposerDlg::OnRotateCcwSmall},
    {res::IDC_ROTATE_CCW_LARGE, &CComposerDlg::OnRotateCcwLarge},
    {res::IDC_SWAP, &CComposerDlg::OnSwapToggle},
    {res::IDC_BLACK_WHITE, &CComposerDlg::OnBlackWhiteToggle},
    {res::IDC_SAVE_3D, &CComposerDlg::OnSave3D},
    {res::IDM_EXPORT_STEREO, &CComposerDlg::OnExportStereo},
    {res::IDM_CROP_COMMON, &CComposerDlg::OnCropCommonToggle},
    {res::IDM_STRIP_METADATA, &CComposerDlg::OnStripMetadataToggle},
    {res::IDC_AUTO_ALIGN, &CComposerDlg::OnAutoAlign},
    {res::ID_HELP, &CComposerDlg::OnHelp},
    {res::ID_EDIT_UNDO, &CComposerDlg::OnUndo},
    {res::ID_EDIT_REDO, &CComposerDlg::OnRedo},
    {res::IDM_ZOOM_IN, &CComposerDlg::OnZoomIn},
    {res::IDM_ZOOM_OUT, &CComposerDlg::OnZoomOut},
    {res::IDM_KEYSTONE_TOP_WIDER, &CComposerDlg::OnKeystoneTopWider},
    {res::IDM_LENS_MIDDLE_LARGER, &CComposerDlg::OnLensMiddleLarger},
    {res::IDM_LENS_MIDDLE_SMALLER, &CComposerDlg::OnLensMiddleSmaller},
    {res::IDM_KEYSTONE_TOP_NARROWER, &CComposerDlg::OnKeystoneTopNarrower},
    {res::IDM_KEYSTONE_RIGHT_TALLER, &CComposerDlg::OnKeystoneRightTaller},
    {res::IDM_KEYSTONE_RIGHT_SHORTER, &CComposerDlg::OnKeystoneRightShorter},
    {res::IDM_VIEW_DEPTH_POINTS, &CComposerDlg::OnViewDepthPoints},
    {res::IDM_VIEW_SAVE_FRAME, &CComposerDlg::OnViewSaveFrame},
    {res::IDM_RESET_SAVE_FRAME, &CComposerDlg::OnResetSaveFrame},
};

}  // namespace

void CComposerDlg::OnCommand(int id) {
  if (id == res::IDCANCEL) {
    // Escape, the close box and "C&hiqish" end the program at once,
    // whatever is going on.
    services_.EndModalLoop(id);
    return;
  }
  // OK is what Enter sends where no push button takes it: it must never
  // end the program with an unsaved 3D picture on screen, so it does
  // nothing (it reaches no route).
  for (const CommandRoute& route : kCommandRoutes) {
    if (route.id == id) {
      (this->*route.handler)();
      return;
    }
  }
  // The "Anaglif" menu's items, one route for every mode.
  if (const std::optional<compose::AnaglyphMode> mode = AnaglyphModeOfCommand(id)) SetAnaglyphMode(*mode);
}

bool CComposerDlg::OnInitDialog() {
  services_.SetIcons(m_hIcon);
  // Showing the window maximised brings the size notification that places
  // the controls for the first time.
  services_.ShowMaximized();
  ShowAlignmentReadout();
  return true;
}

res::HICON CComposerDlg::OnQueryDragIcon() { return m_hIcon; }

void CComposerDlg::OnDestroy() {
  if (helpOpened_) {
    services_.CloseHelp();
    helpOpened_ = false;
  }
}

void CComposerDlg::OnAbout() {
  dialogs::CAboutBox about;
  about.DoModal(services_);
}

void CComposerDlg::OnHelp() {
  services_.OpenHelp();
  helpOpened_ = true;
}

}  // namespace app
