/*
 * Tests of a composer window's starting state, driven through a fixture whose headless services
 * record each call the window makes. They check that construction touches nothing and that a
 * painted fresh window shows framed blank panes, a zero readout and unticked boxes. They also
 * check that the shared program records start at fixed values, that dialog start-up makes exactly
 * three calls in order, and that destroying closes help only after it was opened.
 */
#include <gtest/gtest.h>

#include <vector>

#include "res/AppIcon.h"
#include "res/ResourceIds.h"
#include "support/ComposerFixture.h"

namespace {

using app::HeadlessServices;
using Kind = app::HeadlessServices::CallKind;
using testsupport::ComposerTest;

// A fresh composer shows what a user sees before opening anything: three
// empty framed panes, a zero readout, and nothing to save.
TEST_F(ComposerTest, FreshWindowShowsEmptyFramedPanesAndNothingToSave) {
  // Constructing touches no window.
  EXPECT_TRUE(services.Log().empty());
  OpenWindow(1200, 800);
  Paint();
  for (int id : {res::IDC_COMPOSITE_PANE, res::IDC_FIRST_PANE, res::IDC_SECOND_PANE}) {
    const draw::Bitmap& pane = Pane(id);
    for (int y = 0; y < pane.Height(); ++y) {
      for (int x = 0; x < pane.Width(); ++x) {
        const bool ring = x == 0 || y == 0 || x == pane.Width() - 1 || y == pane.Height() - 1;
        // The mask drops the top byte so only the colour counts; the one-pixel edge ring must be 0
        // and every inner pixel the dialog face.
        ASSERT_EQ(testsupport::WordAt(pane, x, y) & 0xFFFFFFu, ring ? 0u : draw::kDialogFaceColor)
            << "pane " << id << " at " << x << "," << y;
      }
    }
  }
  EXPECT_EQ(services.ControlText(res::IDC_READOUT), "Siljish: 0, 0 px  Burchak: 0\u00B0");
  EXPECT_FALSE(services.IsChecked(res::IDC_SWAP));
  EXPECT_FALSE(services.IsChecked(res::IDC_BLACK_WHITE));
  // Neither a 3D picture nor a marked rectangle: saving only guides.
  dlg.OnCommand(res::IDC_SAVE_3D);
  EXPECT_EQ(services.DialogsShown(), std::vector<int>{res::IDD_ERRSAV});
  // A click after the guide still asks for no file name.
  dlg.OnLButtonDown(100, 100);
  EXPECT_EQ(services.CountCalls(Kind::FileDialog), 0);
}

TEST_F(ComposerTest, ProgramRecordsStartWithTheCachedBottomOf1000) {
  EXPECT_EQ(dlg.s_lastClientRect, (draw::Rect{0, 0, 0, 1000}));
  EXPECT_EQ(dlg.s_sizeCount, 0);
  EXPECT_EQ(dlg.s_crossMode, 0);
}

TEST_F(ComposerTest, InitDialogSetsIconsShowsMaximisedAndLeavesFocusToThePlatform) {
  EXPECT_TRUE(dlg.OnInitDialog());
  // Returning true with no focus call in the log is what leaves focus to the platform.
  ASSERT_EQ(services.Log().size(), 3u);
  EXPECT_EQ(services.Log()[0].kind, Kind::SetIcons);
  EXPECT_EQ(services.Log()[1].kind, Kind::ShowMaximized);
  EXPECT_EQ(services.Log()[2].kind, Kind::SetControlText);
  EXPECT_EQ(services.ControlText(res::IDC_READOUT), "Siljish: 0, 0 px  Burchak: 0\u00B0");
  EXPECT_EQ(dlg.OnQueryDragIcon(), dlg.m_hIcon);
}

TEST_F(ComposerTest, DestroyClosesTheHelpViewerOnlyWhenItWasOpened) {
  dlg.OnDestroy();
  EXPECT_EQ(services.CountCalls(Kind::CloseHelp), 0);
  // Help opens the viewer, so the second destroy has something to close.
  dlg.OnCommand(res::ID_HELP);
  EXPECT_TRUE(services.HelpOpen());
  dlg.OnDestroy();
  EXPECT_FALSE(services.HelpOpen());
  EXPECT_EQ(services.CountCalls(Kind::CloseHelp), 1);
}

}  // namespace
