#include <gtest/gtest.h>

#include "res/AppIcon.h"
#include "res/ResourceIds.h"
#include "support/ComposerFixture.h"

namespace {

using app::HeadlessServices;
using Kind = app::HeadlessServices::CallKind;
using testsupport::ComposerTest;

TEST_F(ComposerTest, FreshComposerHoldsNothingAndHasEveryFieldZero) {
  EXPECT_EQ(dlg.m_hIcon, &res::LoadAppIcon());
  for (const imaging::CPixelBitmap* b : {&dlg.m_firstPreview, &dlg.m_firstOriginal, &dlg.m_firstLayer,
                                         &dlg.m_secondPreview, &dlg.m_secondOriginal, &dlg.m_secondLayer}) {
    EXPECT_EQ(b->m_hObject, nullptr);
    EXPECT_EQ(b->m_fillColor, 0xFFFFFFu);
  }
  const int ints[] = {dlg.m_firstLoaded,   dlg.m_firstPaneDirty, dlg.m_secondLoaded,   dlg.m_secondPaneDirty,
                      dlg.m_shiftX,        dlg.m_shiftY,         dlg.m_blackWhite,     dlg.m_swap,
                      dlg.m_firstRescale,  dlg.m_secondRescale,  dlg.m_placementDirty, dlg.m_layersDirty,
                      dlg.m_markMode,      dlg.m_mouseX,         dlg.m_mouseY,         dlg.m_corner1X,
                      dlg.m_corner1Y,      dlg.m_corner2X,       dlg.m_corner2Y,       dlg.m_saveRegion,
                      dlg.m_applyChannel,  dlg.m_created,        dlg.m_compositeDirty, dlg.m_applyGray,
                      dlg.m_applyRotate,   dlg.m_applyScale,     dlg.m_rotateSmooth,   dlg.m_channelCyan};
  for (int v : ints) EXPECT_EQ(v, 0);
  EXPECT_EQ(dlg.m_angle, 0.0);
  EXPECT_EQ(dlg.m_scale, 0.0);
  EXPECT_EQ(dlg.m_rotateAngle, 0.0);
  // Constructing touches no window.
  EXPECT_TRUE(services.Log().empty());
}

TEST_F(ComposerTest, ProgramRecordsStartWithTheCachedBottomOf1000) {
  EXPECT_EQ(dlg.s_lastClientRect, (draw::Rect{0, 0, 0, 1000}));
  EXPECT_EQ(dlg.s_sizeCount, 0);
  EXPECT_EQ(dlg.s_crossMode, 0);
}

TEST_F(ComposerTest, InitDialogSetsIconsShowsMaximisedAndLeavesFocusToThePlatform) {
  EXPECT_TRUE(dlg.OnInitDialog());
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
  dlg.OnCommand(res::ID_HELP);
  EXPECT_TRUE(services.HelpOpen());
  dlg.OnDestroy();
  EXPECT_FALSE(services.HelpOpen());
  EXPECT_EQ(services.CountCalls(Kind::CloseHelp), 1);
}

}  // namespace
