#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "res/ResourceIds.h"
#include "support/ComposerFixture.h"

namespace {

using Kind = app::HeadlessServices::CallKind;

// Every scalar field of the state record, in order.
std::vector<double> Fields(const app::CComposerDlg& d) {
  return {double(d.m_firstLoaded), double(d.m_firstPaneDirty), double(d.m_secondLoaded),
          double(d.m_secondPaneDirty), double(d.m_shiftX), double(d.m_shiftY), d.m_angle,
          double(d.m_blackWhite), double(d.m_swap), double(d.m_firstRescale), double(d.m_secondRescale),
          double(d.m_placementDirty), double(d.m_layersDirty), double(d.m_markMode), double(d.m_mouseX),
          double(d.m_mouseY), double(d.m_corner1X), double(d.m_corner1Y), double(d.m_corner2X),
          double(d.m_corner2Y), double(d.m_saveRegion), double(d.m_applyChannel), double(d.m_created),
          double(d.m_compositeDirty), double(d.m_applyGray), double(d.m_applyRotate),
          double(d.m_applyScale), double(d.m_rotateSmooth), double(d.m_channelCyan), d.m_scale,
          d.m_rotateAngle};
}

struct Route {
  int id;
  // What the command does to the state record (applied to a fresh one).
  std::function<void(app::CComposerDlg&)> changes;
  // The dialogs it shows, by template id (not checked where that belongs to
  // the file commands' own tests).
  std::optional<std::vector<int>> dialogs;
  Kind otherCall;  // a further call it must make, or DefaultPaint for none
};

void PrintTo(const Route& r, std::ostream* os) { *os << "command " << r.id; }

void Shift(app::CComposerDlg& d, int dx, int dy) {
  d.m_shiftX += dx;
  d.m_shiftY += dy;
  d.m_compositeDirty = d.m_placementDirty = 1;
}
void Turn(app::CComposerDlg& d, double step) {
  d.m_angle += step;
  d.m_compositeDirty = d.m_placementDirty = d.m_layersDirty = 1;
}
void None(app::CComposerDlg&) {}

class DispatchTest : public testsupport::ComposerTest, public ::testing::WithParamInterface<Route> {};

TEST_P(DispatchTest, CommandReachesItsOneHandler) {
  const Route& route = GetParam();
  // A shifted, turned state shows whether "Yaratish 3D suratni" resets it.
  dlg.m_shiftX = 4;
  dlg.m_angle = 1.5;
  app::HeadlessServices expectedServices;
  app::CComposerDlg expected(expectedServices);
  expected.m_shiftX = 4;
  expected.m_angle = 1.5;
  route.changes(expected);

  dlg.OnCommand(route.id);

  EXPECT_EQ(Fields(dlg), Fields(expected));
  if (route.dialogs) {
    EXPECT_EQ(services.DialogsShown(), *route.dialogs);
  }
  const bool ends = route.id == res::IDCANCEL;
  EXPECT_EQ(services.ModalLoopEnded(), ends);
  if (ends) {
    EXPECT_EQ(services.ModalResult(), route.id);
  }
  if (route.otherCall != Kind::DefaultPaint) {
    EXPECT_EQ(services.CountCalls(route.otherCall), 1);
  }
  // Commands never paint.
  EXPECT_EQ(services.CountCalls(Kind::DefaultPaint), 0);
}

const Route kRoutes[] = {
    // Enter where no push button takes it: nothing, above all no ending.
    {res::IDOK, None, {}, Kind::DefaultPaint},
    {res::IDCANCEL, None, {}, Kind::EndModalLoop},
    {res::IDM_ABOUTBOX, None, std::vector<int>{res::IDD_ABOUTBOX}, Kind::DefaultPaint},
    {res::ID_HELP, None, {}, Kind::OpenHelp},
    // Without pictures: the offsets and the angle are reset all the same.
    {res::IDC_CREATE_3D, [](app::CComposerDlg& d) { d.m_shiftX = 0; d.m_angle = 0.0; },
     std::vector<int>{res::IDD_ERRSAV}, Kind::DefaultPaint},
    {res::IDC_SHIFT_LEFT_LARGE, [](app::CComposerDlg& d) { Shift(d, -6, 0); }, {}, Kind::InvalidateRect},
    {res::IDC_SHIFT_LEFT_SMALL, [](app::CComposerDlg& d) { Shift(d, -1, 0); }, {}, Kind::InvalidateRect},
    {res::IDC_SHIFT_RIGHT_SMALL, [](app::CComposerDlg& d) { Shift(d, 1, 0); }, {}, Kind::InvalidateRect},
    {res::IDC_SHIFT_RIGHT_LARGE, [](app::CComposerDlg& d) { Shift(d, 6, 0); }, {}, Kind::InvalidateRect},
    {res::IDC_SHIFT_UP_LARGE, [](app::CComposerDlg& d) { Shift(d, 0, -6); }, {}, Kind::InvalidateRect},
    {res::IDC_SHIFT_UP_SMALL, [](app::CComposerDlg& d) { Shift(d, 0, -1); }, {}, Kind::InvalidateRect},
    {res::IDC_SHIFT_DOWN_SMALL, [](app::CComposerDlg& d) { Shift(d, 0, 1); }, {}, Kind::InvalidateRect},
    {res::IDC_SHIFT_DOWN_LARGE, [](app::CComposerDlg& d) { Shift(d, 0, 6); }, {}, Kind::InvalidateRect},
    {res::IDC_ROTATE_CCW_SMALL, [](app::CComposerDlg& d) { Turn(d, -0.5); }, {}, Kind::InvalidateRect},
    {res::IDC_ROTATE_CCW_LARGE, [](app::CComposerDlg& d) { Turn(d, -3.0); }, {}, Kind::InvalidateRect},
    {res::IDC_ROTATE_CW_SMALL, [](app::CComposerDlg& d) { Turn(d, 0.5); }, {}, Kind::InvalidateRect},
    {res::IDC_ROTATE_CW_LARGE, [](app::CComposerDlg& d) { Turn(d, 3.0); }, {}, Kind::InvalidateRect},
    {res::IDC_SWAP, [](app::CComposerDlg& d) { d.m_swap = d.m_placementDirty = d.m_layersDirty = 1; }, {},
     Kind::InvalidateRect},
    {res::IDC_BLACK_WHITE,
     [](app::CComposerDlg& d) { d.m_blackWhite = d.m_placementDirty = d.m_layersDirty = 1; }, {},
     Kind::InvalidateRect},
    // Open with the file dialog cancelled, and save with no 3D picture,
    // change nothing.
    // The shift and the angle set outside any command are kept as a step of
    // their own, which undo takes back; there is nothing to redo.
    {res::ID_EDIT_UNDO,
     [](app::CComposerDlg& d) {
       d.m_shiftX = 0;
       d.m_angle = 0.0;
       d.m_compositeDirty = d.m_placementDirty = d.m_layersDirty = 1;
     },
     {}, Kind::InvalidateRect},
    {res::ID_EDIT_REDO, None, {}, Kind::DefaultPaint},
    {res::IDC_OPEN_FIRST, None, std::nullopt, Kind::DefaultPaint},
    {res::IDC_OPEN_SECOND, None, std::nullopt, Kind::DefaultPaint},
    {res::IDC_SAVE_3D, None, std::nullopt, Kind::DefaultPaint},
    // Without pictures automatic alignment guides and, unlike creating, keeps
    // the keypad's values.
    {res::IDC_AUTO_ALIGN, None, std::vector<int>{res::IDD_ERRSAV}, Kind::DefaultPaint},
    // Ids of no command, the panes' among them, are ignored.
    {res::IDC_COMPOSITE_PANE, None, {}, Kind::DefaultPaint},
    {9999, None, {}, Kind::DefaultPaint},
};

INSTANTIATE_TEST_SUITE_P(EveryId, DispatchTest, ::testing::ValuesIn(kRoutes),
                         [](const ::testing::TestParamInfo<Route>& info) {
                           return "Id" + std::to_string(info.param.id);
                         });

}  // namespace
