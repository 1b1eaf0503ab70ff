#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/AlignmentReadout.h"
#include "compose/Composition.h"
#include "res/ResourceIds.h"
#include "support/ComposerFixture.h"

namespace {

using Kind = app::HeadlessServices::CallKind;

std::uint32_t SecondWord(int x, int y) { return testsupport::PatternWord(x + 17, y * 3 + 5); }

// What a command does, as the user sees it: the alignment the composite
// pane shows after the next paint (and the readout), the dialogs it shows,
// and a further call it must make.
struct Route {
  int id;
  compose::Alignment after;
  std::optional<std::vector<int>> dialogs;  // not checked where the file commands' own tests do
  Kind otherCall;                           // DefaultPaint for none
};

void PrintTo(const Route& r, std::ostream* os) { *os << "command " << r.id; }

// The pair's alignment before each command: four pixels right and a turn
// of 1.5 degrees, the turn made last.
compose::Alignment Before() {
  compose::Alignment a;
  a.shiftX = 4;
  a.angle = 1.5;
  return a;
}

compose::Alignment With(int dx, int dy, double dAngle) {
  compose::Alignment a = Before();
  a.shiftX += dx;
  a.shiftY += dy;
  a.angle += dAngle;
  return a;
}

compose::Alignment Ticked(bool swap, bool gray) {
  compose::Alignment a = Before();
  a.swap = swap;
  a.gray = gray;
  return a;
}

class DispatchTest : public testsupport::ComposerTest, public ::testing::WithParamInterface<Route> {};

TEST_P(DispatchTest, CommandReachesItsOneHandler) {
  const Route& route = GetParam();
  OpenWindow(900, 600);
  CreateWith(testsupport::MakePicture(60, 40, testsupport::PatternWord), testsupport::MakePicture(60, 40, SecondWord));
  for (int i = 0; i < 4; ++i) dlg.OnCommand(res::IDC_SHIFT_RIGHT_SMALL);
  for (int i = 0; i < 3; ++i) dlg.OnCommand(res::IDC_ROTATE_CW_SMALL);
  Paint();
  services.ClearLog();

  dlg.OnCommand(route.id);
  // Commands never paint.
  EXPECT_EQ(services.CountCalls(Kind::DefaultPaint), 0);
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

  Paint();
  const draw::Bitmap& pane = Pane(res::IDC_COMPOSITE_PANE);
  compose::Composition expected;
  expected.SetPicture(compose::Composition::kFirst,
                      draw::OwnedBitmap(testsupport::MakePicture(60, 40, testsupport::PatternWord)));
  expected.SetPicture(compose::Composition::kSecond, draw::OwnedBitmap(testsupport::MakePicture(60, 40, SecondWord)));
  expected.SetAlignment(route.after);
  const compose::PaneRender shown = expected.RenderPane(pane.Width(), pane.Height());
  ASSERT_NE(shown.pixels, nullptr);
  for (int y = 0; y < pane.Height(); ++y) {
    for (int x = 0; x < pane.Width(); ++x) {
      ASSERT_EQ(testsupport::WordAt(pane, x, y) & 0xFFFFFFu, testsupport::WordAt(*shown.pixels, x, y) & 0xFFFFFFu)
          << x << "," << y;
    }
  }
  EXPECT_EQ(services.ControlText(res::IDC_READOUT),
            app::AlignmentReadout(route.after.shiftX, route.after.shiftY, route.after.angle));
}

const Route kRoutes[] = {
    // Enter where no push button takes it: nothing, above all no ending.
    {res::IDOK, Before(), {}, Kind::DefaultPaint},
    {res::IDCANCEL, Before(), {}, Kind::EndModalLoop},
    {res::IDM_ABOUTBOX, Before(), std::vector<int>{res::IDD_ABOUTBOX}, Kind::DefaultPaint},
    {res::ID_HELP, Before(), {}, Kind::OpenHelp},
    // Creating again starts the alignment afresh.
    {res::IDC_CREATE_3D, compose::Alignment{}, std::vector<int>{}, Kind::DefaultPaint},
    {res::IDC_SHIFT_LEFT_LARGE, With(-6, 0, 0), {}, Kind::InvalidateRect},
    {res::IDC_SHIFT_LEFT_SMALL, With(-1, 0, 0), {}, Kind::InvalidateRect},
    {res::IDC_SHIFT_RIGHT_SMALL, With(1, 0, 0), {}, Kind::InvalidateRect},
    {res::IDC_SHIFT_RIGHT_LARGE, With(6, 0, 0), {}, Kind::InvalidateRect},
    {res::IDC_SHIFT_UP_LARGE, With(0, -6, 0), {}, Kind::InvalidateRect},
    {res::IDC_SHIFT_UP_SMALL, With(0, -1, 0), {}, Kind::InvalidateRect},
    {res::IDC_SHIFT_DOWN_SMALL, With(0, 1, 0), {}, Kind::InvalidateRect},
    {res::IDC_SHIFT_DOWN_LARGE, With(0, 6, 0), {}, Kind::InvalidateRect},
    {res::IDC_ROTATE_CCW_SMALL, With(0, 0, -0.5), {}, Kind::InvalidateRect},
    {res::IDC_ROTATE_CCW_LARGE, With(0, 0, -3.0), {}, Kind::InvalidateRect},
    {res::IDC_ROTATE_CW_SMALL, With(0, 0, 0.5), {}, Kind::InvalidateRect},
    {res::IDC_ROTATE_CW_LARGE, With(0, 0, 3.0), {}, Kind::InvalidateRect},
    {res::IDC_SWAP, Ticked(true, false), {}, Kind::InvalidateRect},
    {res::IDC_BLACK_WHITE, Ticked(false, true), {}, Kind::InvalidateRect},
    // Undo takes back the last turn; there is nothing to redo.
    {res::ID_EDIT_UNDO, With(0, 0, -0.5), {}, Kind::InvalidateRect},
    {res::ID_EDIT_REDO, Before(), {}, Kind::DefaultPaint},
    // Open with the file dialog cancelled, and save with "How to Save"
    // dismissed, change nothing.
    {res::IDC_OPEN_FIRST, Before(), std::nullopt, Kind::DefaultPaint},
    {res::IDC_OPEN_SECOND, Before(), std::nullopt, Kind::DefaultPaint},
    {res::IDC_SAVE_3D, Before(), std::nullopt, Kind::DefaultPaint},
    // Ids of no command, the panes' among them, are ignored.
    {res::IDC_COMPOSITE_PANE, Before(), {}, Kind::DefaultPaint},
    {9999, Before(), {}, Kind::DefaultPaint},
};

INSTANTIATE_TEST_SUITE_P(EveryId, DispatchTest, ::testing::ValuesIn(kRoutes),
                         [](const ::testing::TestParamInfo<Route>& info) {
                           return "Id" + std::to_string(info.param.id);
                         });

// Without both pictures there is nothing to create or align: both guide,
// and, unlike creating, automatic alignment keeps the keypad's values.
using DispatchWithoutPicturesTest = testsupport::ComposerTest;

TEST_F(DispatchWithoutPicturesTest, CreateAndAutoAlignGuide) {
  for (int i = 0; i < 4; ++i) dlg.OnCommand(res::IDC_SHIFT_RIGHT_SMALL);
  for (int command : {res::IDC_AUTO_ALIGN, res::IDC_CREATE_3D}) {
    services.ClearLog();
    dlg.OnCommand(command);
    EXPECT_EQ(services.DialogsShown(), std::vector<int>{res::IDD_ERRSAV}) << command;
  }
  // Creating reset the shift that automatic alignment had kept.
  EXPECT_EQ(services.ControlText(res::IDC_READOUT), app::AlignmentReadout(0, 0, 0.0));
  EXPECT_EQ(services.CountCalls(Kind::DefaultPaint), 0);
}

}  // namespace
