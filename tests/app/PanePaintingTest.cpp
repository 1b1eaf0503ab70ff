/*
 * Tests how the composer paints its three panes. The cases cover previews fitted to 200 x 140
 * panes, the rescale and dirty flags that decide when a preview is rebuilt or repainted, and the
 * composite drawn only once a 3D picture exists. They also cover how pane rectangles meet the
 * update rectangle. Tests often set a flag on the dialog directly, run one paint, and then compare
 * pane pixels on the headless surfaces with the pattern, the dialog face colour, or 0 on the
 * frame.
 */
#include <gtest/gtest.h>

#include "draw/Color.h"
#include "draw/Paint.h"
#include "res/ResourceIds.h"
#include "support/ComposerFixture.h"

namespace {

using Kind = app::HeadlessServices::CallKind;
using testsupport::ComposerTest;
using testsupport::MakePicture;
using testsupport::PatternWord;
using testsupport::PutPicture;
using testsupport::Slot;
using testsupport::WordAt;

// The word held by the empty parts of a pane: the dialog face colour converted from COLORREF order
// to pixel-word order.
constexpr std::uint32_t kBackground = draw::PixelWordOf(draw::kDialogFaceColor);
// Filled over a pane so that a later paint that skips the pane leaves this word visible.
constexpr std::uint32_t kScribble = 0x00123456u;

// True on the one-pixel border of a pane, which painting leaves as word 0.
bool OnRing(const draw::Bitmap& b, int x, int y) {
  return x == 0 || y == 0 || x == b.Width() - 1 || y == b.Height() - 1;
}

void Scribble(draw::Bitmap& pane) {
  draw::FillSolidRect(pane, draw::Rect{0, 0, pane.Width(), pane.Height()}, draw::ColorOfPixelWord(kScribble));
}

class PanePaintingTest : public ComposerTest {
 protected:
  // Preview panes of 200 x 140 at (622, 1) and (622, 164).
  void SetUp() override {
    ComposerTest::SetUp();
    OpenWindow(824, 560);
  }
};

TEST_F(PanePaintingTest, PreviewsAreFittedOnlyWhenLargerThanTheirPane) {
  PutPicture(dlg, Slot::First, MakePicture(400, 300, PatternWord));
  PutPicture(dlg, Slot::Second, MakePicture(150, 100, PatternWord));
  Paint();

  // 140 / 300 is below 200 / 400.
  const double fit = 140.0 / 300;
  const draw::Bitmap& preview = *dlg.m_firstPreview.m_hObject;
  EXPECT_EQ(preview.Width(), static_cast<int>(400 * fit));
  EXPECT_EQ(preview.Height(), static_cast<int>(300 * fit));
  const draw::Bitmap& first = Pane(res::IDC_FIRST_PANE);
  ASSERT_EQ(first.Width(), 200);
  ASSERT_EQ(first.Height(), 140);
  for (int y = 0; y < 140; ++y) {
    for (int x = 0; x < 200; ++x) {
      // Pane pixel (x, y) is compared with preview pixel (x, y), so the preview starts at the
      // pane's top-left corner. The frame ring overwrites its edge, and to the right of the
      // preview lies background.
      const std::uint32_t expected =
          OnRing(first, x, y) ? 0u : (x < preview.Width() ? WordAt(preview, x, y) : kBackground);
      ASSERT_EQ(WordAt(first, x, y), expected) << x << "," << y;
    }
  }

  // A smaller picture is its own preview, at the pane's top-left.
  const draw::Bitmap& second = Pane(res::IDC_SECOND_PANE);
  EXPECT_EQ(dlg.m_secondPreview.m_hObject->Width(), 150);
  for (int y = 0; y < 140; ++y) {
    for (int x = 0; x < 200; ++x) {
      const std::uint32_t expected =
          OnRing(second, x, y) ? 0u : (x < 150 && y < 100 ? PatternWord(x, y) : kBackground);
      ASSERT_EQ(WordAt(second, x, y), expected) << x << "," << y;
    }
  }
  // Painting both panes clears all four flags.
  EXPECT_EQ(dlg.m_firstRescale + dlg.m_secondRescale + dlg.m_firstPaneDirty + dlg.m_secondPaneDirty, 0);
}

TEST_F(PanePaintingTest, PreviewIsRefittedOnlyWhenItsRescaleFlagIsSet) {
  PutPicture(dlg, Slot::First, MakePicture(400, 300, PatternWord));
  Paint();
  draw::HBITMAP fitted = dlg.m_firstPreview.m_hObject;
  // A resize asks for a refit; without the flag the stored preview is shown.
  Resize(900, 560);
  // Resize sets the rescale flag; clearing it by hand makes the paint reuse the fitted preview
  // handle.
  dlg.m_firstRescale = 0;
  Paint();
  EXPECT_EQ(dlg.m_firstPreview.m_hObject, fitted);
  // Going back to 824 x 560 sets the flag again, and the refit produces a new preview bitmap.
  Resize(824, 560);
  Paint();
  EXPECT_NE(dlg.m_firstPreview.m_hObject, fitted);
}

TEST_F(PanePaintingTest, PreviewIsNeverTurnedAfterAComposition) {
  PutPicture(dlg, Slot::First, MakePicture(400, 300, PatternWord));
  PutPicture(dlg, Slot::Second, MakePicture(400, 300, PatternWord));
  dlg.OnCommand(res::IDC_CREATE_3D);
  dlg.OnCommand(res::IDC_ROTATE_CW_LARGE);
  Paint();
  // Making the window one pixel taller is enough to request a refit; even after a large clockwise
  // turn, the preview keeps its unrotated fitted size.
  Resize(824, 561);
  Paint();
  const double fit = 140.0 / 300;
  EXPECT_EQ(dlg.m_firstPreview.m_hObject->Width(), static_cast<int>(400 * fit));
  EXPECT_EQ(dlg.m_firstPreview.m_hObject->Height(), static_cast<int>(300 * fit));
}

TEST_F(PanePaintingTest, DirtyLoadedPreviewIsRepaintedOutsideTheUpdateRectangle) {
  PutPicture(dlg, Slot::First, MakePicture(150, 100, PatternWord));
  Paint();
  Scribble(Pane(res::IDC_FIRST_PANE));
  dlg.m_firstPaneDirty = 1;
  // The update rectangle covers only the composite pane, yet the dirty first pane is repainted, so
  // the scribble at (10, 10) gives way to the pattern and the flag is cleared.
  dlg.InvalidatePane(res::IDC_COMPOSITE_PANE);
  Paint();
  EXPECT_EQ(WordAt(Pane(res::IDC_FIRST_PANE), 10, 10), PatternWord(10, 10));
  EXPECT_EQ(dlg.m_firstPaneDirty, 0);
  // Without the flag the pane is left as it is.
  Scribble(Pane(res::IDC_FIRST_PANE));
  // With the flag cleared by that paint, the same invalidation leaves the scribbled pixel as it
  // was.
  dlg.InvalidatePane(res::IDC_COMPOSITE_PANE);
  Paint();
  EXPECT_EQ(WordAt(Pane(res::IDC_FIRST_PANE), 10, 10), kScribble);
}

TEST_F(PanePaintingTest, EmptySlotShowsItsFrameAndKeepsTheRescaleFlag) {
  dlg.m_firstRescale = 1;
  dlg.m_firstPaneDirty = 1;
  // An empty slot is painted as frame and background, which clears its dirty flag, but
  // m_firstRescale stays set for when a picture arrives.
  Paint();
  draw::Bitmap& pane = Pane(res::IDC_FIRST_PANE);
  EXPECT_EQ(dlg.m_firstPaneDirty, 0);
  EXPECT_EQ(dlg.m_firstRescale, 1);
  EXPECT_EQ(WordAt(pane, 0, 10), 0u);
  EXPECT_EQ(WordAt(pane, 10, 10), kBackground);
}

TEST_F(PanePaintingTest, CompositeIsComposedOnlyOnceCreated) {
  PutPicture(dlg, Slot::First, MakePicture(150, 100, PatternWord));
  PutPicture(dlg, Slot::Second, MakePicture(150, 100, PatternWord));
  // Without a 3D picture the paint draws background and leaves m_compositeDirty set.
  dlg.m_compositeDirty = 1;
  Paint();
  EXPECT_EQ(dlg.m_compositeDirty, 1);  // never handed to the composer
  EXPECT_EQ(WordAt(Pane(res::IDC_COMPOSITE_PANE), 10, 10), kBackground);

  dlg.OnCommand(res::IDC_CREATE_3D);
  Paint();
  const std::uint32_t composite = WordAt(Pane(res::IDC_COMPOSITE_PANE), 10, 10);
  EXPECT_EQ(composite, PatternWord(10, 10));  // red of one ORed with cyan of the same

  // The check boxes leave the flag alone: the invalidated pane is met.
  dlg.OnCommand(res::IDC_SWAP);
  // Both slots hold the same picture, so the swap leaves the composed pixel unchanged, and the
  // paint after it clears m_layersDirty.
  ASSERT_EQ(dlg.m_compositeDirty, 0);
  Paint();
  EXPECT_EQ(WordAt(Pane(res::IDC_COMPOSITE_PANE), 10, 10), composite);
  EXPECT_EQ(dlg.m_layersDirty, 0);
}

TEST_F(ComposerTest, PaneInUpdateRectCountsTouchingEdges) {
  // An update rectangle counts even when it only touches the pane: its right edge on the pane's
  // left, or its top-left on the pane's bottom-right corner. One pixel further away it does not.
  services.SetControlPos(res::IDC_COMPOSITE_PANE, 1, 1, 600, 569);    // (1, 1, 601, 570)
  services.SetControlPos(res::IDC_FIRST_PANE, 604, 1, 200, 140);       // (604, 1, 804, 141)
  const int pane = res::IDC_FIRST_PANE;
  // The empty rectangle at the origin does not meet the composite pane at (1, 1).
  EXPECT_FALSE(dlg.PaneInUpdateRect(res::IDC_COMPOSITE_PANE, draw::Rect{0, 0, 0, 0}));
  EXPECT_TRUE(dlg.PaneInUpdateRect(pane, draw::Rect{0, 0, 604, 10}));   // right edge on its left
  EXPECT_FALSE(dlg.PaneInUpdateRect(pane, draw::Rect{0, 0, 603, 10}));
  EXPECT_TRUE(dlg.PaneInUpdateRect(pane, draw::Rect{804, 141, 900, 900}));  // its right-bottom corner
  EXPECT_FALSE(dlg.PaneInUpdateRect(pane, draw::Rect{805, 0, 900, 900}));
  EXPECT_FALSE(dlg.PaneInUpdateRect(pane, draw::Rect{604, 142, 900, 900}));

  dlg.InvalidatePane(res::IDC_COMPOSITE_PANE);
  ASSERT_EQ(services.Invalidations().size(), 1u);
  // The invalidated area is the pane shrunk by one pixel on each side, so (1, 1, 601, 570) becomes
  // (2, 2, 600, 569).
  EXPECT_EQ(services.Invalidations()[0], (draw::Rect{2, 2, 600, 569}));
  // A pane never placed, or too small to have an inside, asks for nothing.
  services.SetControlPos(res::IDC_SECOND_PANE, 10, 10, 2, 2);
  dlg.InvalidatePane(res::IDC_SECOND_PANE);
  EXPECT_EQ(services.GetUpdateRect(), (draw::Rect{2, 2, 600, 569}));
}

TEST_F(ComposerTest, InvalidatingOnePaneMeetsNoNeighbour) {
  OpenWindow(1000, 700);
  const int panes[] = {res::IDC_COMPOSITE_PANE, res::IDC_FIRST_PANE, res::IDC_SECOND_PANE};
  for (int invalidated : panes) {
    // The default paint empties the update rectangle, so each round sees only the one
    // invalidation. The one-pixel inset keeps that invalidation off the edges that
    // PaneInUpdateRect would count as touching a neighbour.
    services.DefaultPaint();
    dlg.InvalidatePane(invalidated);
    const draw::Rect update = services.GetUpdateRect();
    for (int other : panes) EXPECT_EQ(dlg.PaneInUpdateRect(other, update), other == invalidated);
  }
}

TEST_F(ComposerTest, MinimisedWindowShowsOnlyTheCentredIcon) {
  OpenWindow(1000, 700);
  // While the window is iconic, a paint logs only the icon call, which for a 36 x 36 client is (2,
  // 2, 34, 34), and the update rectangle ends empty.
  services.SetIconic(true);
  services.SetClientSize(36, 36);
  services.ClearLog();
  Paint();
  ASSERT_EQ(services.Log().size(), 1u);
  EXPECT_EQ(services.Log()[0].kind, Kind::PaintMinimizedIcon);
  EXPECT_EQ(services.Log()[0].rect, (draw::Rect{2, 2, 34, 34}));
  EXPECT_EQ(services.GetUpdateRect(), draw::Rect{});
}

TEST_F(ComposerTest, PaintReadsTheUpdateRectangleBeforeTheDefaultPainting) {
  OpenWindow(1000, 700);
  PutPicture(dlg, Slot::First, MakePicture(30, 20, PatternWord));
  PutPicture(dlg, Slot::Second, MakePicture(30, 20, PatternWord));
  dlg.OnCommand(res::IDC_CREATE_3D);
  Paint();
  // Uncovering the window: everything is invalid, nothing is dirty.
  services.InvalidateClient();
  services.ClearLog();
  Paint();
  EXPECT_EQ(WordAt(Pane(res::IDC_COMPOSITE_PANE), 5, 5), PatternWord(5, 5));
  EXPECT_EQ(WordAt(Pane(res::IDC_FIRST_PANE), 5, 5), PatternWord(5, 5));
  EXPECT_EQ(WordAt(Pane(res::IDC_SECOND_PANE), 5, 5), PatternWord(5, 5));
  // One paint opens exactly one busy-cursor bracket and closes it.
  EXPECT_EQ(services.CountCalls(Kind::BeginWaitCursor), 1);
  EXPECT_EQ(services.WaitCursorDepth(), 0);
}

}  // namespace
