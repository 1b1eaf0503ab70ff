/*
 * Checks the keypad, check-box and create commands of the composer dialog through dlg.OnCommand,
 * reading the alignment fields, the dirty flags and the services log afterwards. Each command
 * either moves the alignment by a fixed step, toggles a box and asks for new layers, or resets the
 * alignment when creating. Calling ClearLog just before a command leaves only that command's
 * invalidations and dialogs in the log.
 */
#include <gtest/gtest.h>

#include "res/ResourceIds.h"
#include "support/ComposerFixture.h"

namespace {

using Kind = app::HeadlessServices::CallKind;
using testsupport::ComposerTest;
using testsupport::MakePicture;
using testsupport::PutPicture;
using testsupport::Slot;

// A uniform mid-grey picture; only its presence in a slot matters to these tests.
draw::HBITMAP Grey(int w, int h) {
  return MakePicture(w, h, [](int, int) { return 0x808080u; });
}

// Worked steps: small right then small left cancel out. Six small clockwise turns reach 3.0, so a
// small turn is 0.5 degrees and one large counter-clockwise turn of 3 undoes them. Fifty large
// left steps reach -300, so a large shift is 6 px and nothing clamps it.
TEST_F(ComposerTest, StepsAddUpExactlyAndHaveNoLimit) {
  dlg.OnCommand(res::IDC_SHIFT_RIGHT_SMALL);
  dlg.OnCommand(res::IDC_SHIFT_LEFT_SMALL);
  EXPECT_EQ(dlg.m_shiftX, 0);
  for (int i = 0; i < 6; ++i) dlg.OnCommand(res::IDC_ROTATE_CW_SMALL);
  EXPECT_EQ(dlg.m_angle, 3.0);
  dlg.OnCommand(res::IDC_ROTATE_CCW_LARGE);
  EXPECT_EQ(dlg.m_angle, 0.0);
  for (int i = 0; i < 50; ++i) dlg.OnCommand(res::IDC_SHIFT_LEFT_LARGE);
  EXPECT_EQ(dlg.m_shiftX, -300);
}

// A 1000 x 700 window gives the one rectangle {2, 2, 750, 699}; 750 is 1000 * 3 / 4 and 699 is 700
// - 1.
TEST_F(ComposerTest, KeypadInvalidatesOnlyTheCompositePaneShrunkByOne) {
  OpenWindow(1000, 700);
  services.ClearLog();
  dlg.OnCommand(res::IDC_SHIFT_DOWN_LARGE);
  ASSERT_EQ(services.Invalidations().size(), 1u);
  EXPECT_EQ(services.Invalidations()[0], (draw::Rect{2, 2, 750, 699}));
}

// A check box marks placement and layers dirty but leaves m_compositeDirty at 0.
TEST_F(ComposerTest, CheckBoxesToggleAndAskForNewLayersButNotTheCompositeFlag) {
  dlg.OnCommand(res::IDC_SWAP);
  EXPECT_EQ(dlg.m_swap, 1);
  EXPECT_EQ(dlg.m_placementDirty, 1);
  EXPECT_EQ(dlg.m_layersDirty, 1);
  EXPECT_EQ(dlg.m_compositeDirty, 0);
  dlg.OnCommand(res::IDC_SWAP);
  EXPECT_EQ(dlg.m_swap, 0);
  // Anything but 0 counts as ticked.
  dlg.m_blackWhite = 7;
  dlg.OnCommand(res::IDC_BLACK_WHITE);
  EXPECT_EQ(dlg.m_blackWhite, 0);
  // Three toggles, three invalidations: one for each command.
  EXPECT_EQ(services.CountCalls(Kind::InvalidateRect), 3);
}

// With only the first picture, create shows IDD_ERRSAV and leaves m_created at 0, yet it still
// zeroes the shift and angle.
TEST_F(ComposerTest, CreateWithOnePictureShowsGuidanceAndResetsTheAlignment) {
  OpenWindow(1000, 700);
  PutPicture(dlg, Slot::First, Grey(20, 10));
  dlg.m_shiftX = 5;
  dlg.m_shiftY = -2;
  dlg.m_angle = 2.5;
  // The flags are cleared here so that the zero sum checked below comes from the command alone.
  dlg.m_placementDirty = dlg.m_layersDirty = 0;
  services.ClearLog();
  dlg.OnCommand(res::IDC_CREATE_3D);
  EXPECT_EQ(services.DialogsShown(), std::vector<int>{res::IDD_ERRSAV});
  EXPECT_EQ(dlg.m_created, 0);
  EXPECT_EQ(dlg.m_shiftX, 0);
  EXPECT_EQ(dlg.m_shiftY, 0);
  EXPECT_EQ(dlg.m_angle, 0.0);
  EXPECT_EQ(dlg.m_placementDirty + dlg.m_layersDirty + dlg.m_compositeDirty, 0);
  EXPECT_TRUE(services.Invalidations().empty());
}

// With both pictures, create sets all three flags and invalidates the pane once, but builds
// nothing until the paint.
TEST_F(ComposerTest, CreateWithBothPicturesOnlyMarksTheCompositeForThePaint) {
  OpenWindow(1000, 700);
  PutPicture(dlg, Slot::First, Grey(20, 10));
  PutPicture(dlg, Slot::Second, Grey(20, 10));
  dlg.m_placementDirty = dlg.m_layersDirty = 0;
  dlg.OnCommand(res::IDC_SHIFT_RIGHT_LARGE);
  dlg.OnCommand(res::IDC_ROTATE_CW_LARGE);
  // The layer handle is kept so the check below can prove that create did not rebuild the layer.
  draw::HBITMAP layerBefore = dlg.m_firstLayer.m_hObject;
  services.ClearLog();

  dlg.OnCommand(res::IDC_CREATE_3D);
  EXPECT_EQ(dlg.m_created, 1);
  EXPECT_EQ(dlg.m_compositeDirty, 1);
  EXPECT_EQ(dlg.m_placementDirty, 1);
  EXPECT_EQ(dlg.m_layersDirty, 1);
  EXPECT_EQ(dlg.m_shiftX, 0);
  EXPECT_EQ(dlg.m_angle, 0.0);
  EXPECT_TRUE(services.DialogsShown().empty());
  ASSERT_EQ(services.Invalidations().size(), 1u);
  EXPECT_EQ(services.Invalidations()[0], (draw::Rect{2, 2, 750, 699}));
  // No picture work before the paint.
  EXPECT_EQ(dlg.m_firstLayer.m_hObject, layerBefore);
  EXPECT_EQ(services.CountCalls(Kind::DefaultPaint), 0);
}

}  // namespace
