/*
 * Specifies how CComposerDlg lays out its controls and reacts to size and paint notifications
 * through HeadlessServices. It covers the rectangle of each of the 25 controls for a 1000 x 700
 * client area, how a client area one pixel bigger truncates, and that an unchanged area moves
 * nothing. It also covers the least client size, the stacking order, and when OnSize and OnPaint
 * trigger a layout. LayoutControls compares the client area with s_lastClientRect. When they
 * differ it places every control in a fixed order and raises the rescale, placement and layer
 * flags.
 */
#include <gtest/gtest.h>

#include <vector>

#include "res/ResourceIds.h"
#include "support/ComposerFixture.h"

namespace {

using app::CComposerDlg;
using Placement = app::HeadlessServices::Placement;
using Kind = app::HeadlessServices::CallKind;
using testsupport::ComposerTest;

// Converts a position and a size into the left/top/right/bottom form that draw::Rect holds.
draw::Rect At(int x, int y, int w, int h) { return draw::Rect{x, y, x + w, y + h}; }

// The whole placement of a 1000 x 700 client area, in order.
std::vector<Placement> Expected1000x700() {
  // The composite pane fills the left side at 750 x 699, and the column to its right starts at x
  // 754 and is 244 wide. Keypad buttons are 20 x 20: their columns step by 22 (754, 776, 798, 820,
  // 842) and their rows by 24 (425 to 521).
  return {
      {res::IDC_COMPOSITE_PANE, At(1, 1, 750, 699)},
      {res::IDC_FIRST_PANE, At(754, 1, 244, 175)},
      {res::IDC_SECOND_PANE, At(754, 199, 244, 175)},
      {res::IDC_OPEN_FIRST, At(754, 178, 244, 18)},
      {res::IDC_OPEN_SECOND, At(754, 377, 244, 18)},
      {res::IDC_CREATE_3D, At(754, 401, 244, 18)},
      {res::IDC_SHIFT_LEFT_LARGE, At(754, 473, 20, 20)},
      {res::IDC_SHIFT_LEFT_SMALL, At(776, 473, 20, 20)},
      {res::IDC_SHIFT_RIGHT_SMALL, At(820, 473, 20, 20)},
      {res::IDC_SHIFT_RIGHT_LARGE, At(842, 473, 20, 20)},
      {res::IDC_SHIFT_UP_SMALL, At(798, 449, 20, 20)},
      {res::IDC_SHIFT_UP_LARGE, At(798, 425, 20, 20)},
      {res::IDC_SHIFT_DOWN_SMALL, At(798, 497, 20, 20)},
      {res::IDC_SHIFT_DOWN_LARGE, At(798, 521, 20, 20)},
      {res::IDC_ROTATE_CW_SMALL, At(820, 449, 20, 20)},
      {res::IDC_ROTATE_CW_LARGE, At(842, 425, 20, 20)},
      {res::IDC_ROTATE_CCW_SMALL, At(776, 449, 20, 20)},
      {res::IDC_ROTATE_CCW_LARGE, At(754, 425, 20, 20)},
      {res::IDC_SWAP, At(754, 545, 244, 20)},
      {res::IDC_BLACK_WHITE, At(754, 569, 244, 20)},
      {res::IDC_SAVE_3D, At(754, 593, 244, 20)},
      {res::IDC_AUTO_ALIGN, At(754, 617, 244, 20)},
      {res::IDC_AUTO_ALIGN_REPORT, At(754, 641, 244, 28)},
      {res::IDC_READOUT, At(754, 675, 244, 20)},
      {res::IDC_READOUT_WARP, At(754, 695, 244, 20)},
  };
}

// Placements are logged as they are made, so both id and rectangle are compared index by index.
void ExpectPlacements(const std::vector<Placement>& actual, const std::vector<Placement>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(actual[i].id, expected[i].id) << "placement " << i;
    EXPECT_EQ(actual[i].rect, expected[i].rect) << "control " << expected[i].id;
  }
}

// The four flags that a layout raises.
void ExpectLayoutFlags(const CComposerDlg& d, int value) {
  EXPECT_EQ(d.m_firstRescale, value);
  EXPECT_EQ(d.m_secondRescale, value);
  EXPECT_EQ(d.m_placementDirty, value);
  EXPECT_EQ(d.m_layersDirty, value);
}

TEST_F(ComposerTest, LayoutOf1000x700PlacesEveryControlInOrder) {
  services.SetClientSize(1000, 700);
  dlg.LayoutControls();
  ExpectPlacements(services.Placements(), Expected1000x700());
  ExpectLayoutFlags(dlg, 1);
  // The layout remembers the area it used in s_lastClientRect, which the next call compares
  // against.
  EXPECT_EQ(dlg.s_lastClientRect, (draw::Rect{0, 0, 1000, 700}));
}

TEST_F(ComposerTest, LayoutOf1001x701TruncatesEveryDivision) {
  // X = 750, K = 244, Q = 175, M = 350 as for 1000 x 700; only the
  // composite pane's height follows H - 1 directly.
  services.SetClientSize(1001, 701);
  dlg.LayoutControls();
  std::vector<Placement> expected = Expected1000x700();
  expected[0].rect = At(1, 1, 750, 700);
  ExpectPlacements(services.Placements(), expected);
}

TEST_F(ComposerTest, UnchangedClientAreaMovesNothingAndKeepsFlags) {
  services.SetClientSize(1000, 700);
  dlg.LayoutControls();
  // Flags and log are cleared so the repeated layout can be seen to change neither.
  dlg.m_firstRescale = dlg.m_secondRescale = dlg.m_placementDirty = dlg.m_layersDirty = 0;
  services.ClearLog();
  dlg.LayoutControls();
  EXPECT_TRUE(services.Placements().empty());
  ExpectLayoutFlags(dlg, 0);

  // A change of a single row is enough to place all 25 controls again.
  services.SetClientSize(1000, 701);
  dlg.LayoutControls();
  EXPECT_EQ(services.Placements().size(), 25u);
  ExpectLayoutFlags(dlg, 1);
}

TEST_F(ComposerTest, FirstLayoutOfAnEmptyClientAreaStillPlaces) {
  services.SetClientSize(0, 0);
  dlg.LayoutControls();
  ASSERT_EQ(services.Placements().size(), 25u);
  // Negative extents of a window this small become empty controls.
  EXPECT_EQ(services.Placements()[0].rect, At(1, 1, 0, 0));
  EXPECT_EQ(services.Placements()[1].rect, At(4, 1, 0, 0));
  // An empty composite pane gets no drawing surface.
  EXPECT_EQ(services.GetPaneSurface(res::IDC_COMPOSITE_PANE), nullptr);
  // The repeat finds the same 0 x 0 area and places nothing, so the log stays at 25.
  dlg.LayoutControls();
  EXPECT_EQ(services.Placements().size(), 25u);
}

// At the smallest client area every control lies inside it and the column
// is as wide as its widest label needs; a pixel less either way loses one
// of the two.
TEST_F(ComposerTest, MinimumClientSizeKeepsEveryControlInsideAndNoLess) {
  // fits lays out at the given size and reports whether all 25 controls lie within the client area
  // and the four labelled controls are at least columnWidth wide.
  auto fits = [&](int columnWidth, int width, int height) {
    dlg.s_lastClientRect = draw::Rect{0, 0, 0, 1000};  // lays out again
    services.ClearLog();
    services.SetClientSize(width, height);
    dlg.LayoutControls();
    bool inside = services.Placements().size() == 25u;
    for (const Placement& p : services.Placements()) {
      inside = inside && p.rect.left >= 0 && p.rect.top >= 0 && p.rect.right <= width && p.rect.bottom <= height;
    }
    for (int id : {res::IDC_OPEN_FIRST, res::IDC_SWAP, res::IDC_SAVE_3D, res::IDC_READOUT}) {
      inside = inside && services.GetControlRect(id).Width() >= columnWidth;
    }
    return inside;
  };
  // No label, the keypad alone; labels wider than the keypad; the 1000 x
  // 700 column exactly.
  for (int columnWidth : {0, 150, 251, 244}) {
    const draw::Size least = CComposerDlg::MinimumClientSize(columnWidth);
    SCOPED_TRACE(columnWidth);
    EXPECT_TRUE(fits(columnWidth, least.width, least.height));
    EXPECT_FALSE(fits(columnWidth, least.width - 1, least.height));
    EXPECT_FALSE(fits(columnWidth, least.width, least.height - 1));
  }
  // For the 244 column the least client area is 1000 x 729. At 1000 x 700 the last readout already
  // ends at row 715, below the bottom.
  EXPECT_EQ(CComposerDlg::MinimumClientSize(244), (draw::Size{1000, 729}));
}

TEST_F(ComposerTest, LaterControlsAreRaisedAboveEarlierOnes) {
  services.SetClientSize(1000, 700);
  dlg.LayoutControls();
  // Each control is raised as it is placed, so the stacking order follows the placement order: the
  // composite pane at the front of the list, the warp readout at the back.
  const std::vector<int>& order = services.Screen().StackingOrder();
  ASSERT_EQ(order.size(), 25u);
  EXPECT_EQ(order.front(), res::IDC_COMPOSITE_PANE);
  EXPECT_EQ(order.back(), res::IDC_READOUT_WARP);
}

TEST_F(ComposerTest, FirstSizeNotificationIsOnlyCountedThenTheNextPlaces) {
  services.SetClientSize(1000, 700);
  // The first OnSize only counts the notification and invalidates the whole client area. No
  // control moves and no pane is marked.
  dlg.OnSize(app::kSizeRestored, 1000, 700);
  EXPECT_EQ(dlg.s_sizeCount, 1);
  EXPECT_TRUE(services.Placements().empty());
  EXPECT_EQ(dlg.m_firstPaneDirty, 0);
  ASSERT_EQ(services.Invalidations().size(), 1u);
  EXPECT_EQ(services.Invalidations()[0], (draw::Rect{0, 0, 1000, 700}));

  // The second OnSize places every control and marks both picture panes. The composite stays clean
  // while no 3D picture exists.
  dlg.OnSize(app::kSizeMaximized, 1000, 700);
  EXPECT_EQ(services.Placements().size(), 25u);
  EXPECT_EQ(dlg.m_firstPaneDirty, 1);
  EXPECT_EQ(dlg.m_secondPaneDirty, 1);
  EXPECT_EQ(dlg.m_compositeDirty, 0);  // no 3D picture yet
  EXPECT_EQ(services.Invalidations().size(), 2u);
}

TEST_F(ComposerTest, MinimiseOnlyCountsAndRestoreRepaintsWithoutMoving) {
  OpenWindow(1000, 700);
  dlg.m_created = 1;  // as after "Yaratish 3D suratni"
  dlg.m_firstPaneDirty = dlg.m_secondPaneDirty = dlg.m_compositeDirty = 0;
  dlg.m_firstRescale = dlg.m_secondRescale = dlg.m_placementDirty = dlg.m_layersDirty = 0;
  services.ClearLog();

  // Minimising counts the notification and invalidates the client area, but marks no pane.
  dlg.OnSize(app::kSizeMinimized, 0, 0);
  EXPECT_EQ(dlg.s_sizeCount, 2);
  EXPECT_TRUE(services.Placements().empty());
  EXPECT_EQ(dlg.m_firstPaneDirty + dlg.m_secondPaneDirty + dlg.m_compositeDirty, 0);
  EXPECT_EQ(services.CountCalls(Kind::InvalidateClient), 1);

  // Restored to the cached client area: panes repainted, nothing refitted.
  dlg.OnSize(app::kSizeRestored, 1000, 700);
  // Restoring to the cached area neither raises the count nor places controls.
  EXPECT_EQ(dlg.s_sizeCount, 2);
  EXPECT_TRUE(services.Placements().empty());
  EXPECT_EQ(dlg.m_firstPaneDirty, 1);
  EXPECT_EQ(dlg.m_secondPaneDirty, 1);
  EXPECT_EQ(dlg.m_compositeDirty, 1);
  ExpectLayoutFlags(dlg, 0);
  EXPECT_EQ(services.CountCalls(Kind::InvalidateClient), 2);
}

TEST_F(ComposerTest, PaintLaysOutFirstWhenTheClientAreaChanged) {
  OpenWindow(1000, 700);
  services.ClearLog();
  services.SetClientSize(1001, 701);
  // OnPaint finds a changed client area and lays out before drawing, inside the wait cursor.
  dlg.OnPaint();
  EXPECT_EQ(services.Placements().size(), 25u);
  ASSERT_GE(services.Log().size(), 2u);
  // The log opens with the wait cursor, then the first placement, and closes with the cursor's
  // end.
  EXPECT_EQ(services.Log()[0].kind, Kind::BeginWaitCursor);
  EXPECT_EQ(services.Log()[1].kind, Kind::PlaceControl);
  EXPECT_EQ(services.Log().back().kind, Kind::EndWaitCursor);
}

}  // namespace
