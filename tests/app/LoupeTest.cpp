#include "app/Loupe.h"

#include <gtest/gtest.h>

#include "res/ResourceIds.h"
#include "support/ComposerFixture.h"

namespace {

using testsupport::ComposerTest;
using testsupport::WordAt;

std::uint32_t OtherWord(int x, int y) { return testsupport::PatternWord(x + 31, y + 17) | 0x5A000000u; }

// Pictures of 640 x 520 shown at half size in a 320 x 260 composite pane,
// as the save pass test has them.
class LoupeTest : public ComposerTest {
 protected:
  void SetUp() override {
    ComposerTest::SetUp();
    OpenWindow(427, 261);
    CreateWith(testsupport::MakePicture(640, 520, testsupport::PatternWord), testsupport::MakePicture(640, 520, OtherWord));
    loupe.Toggle();
  }
  // The saved 3D picture's word at (x, y), what the save pass leaves in the
  // first layer; outside it the pane's face, as the pane shows there.
  std::uint32_t Saved(int x, int y) {
    const draw::Bitmap& whole = *dlg.m_firstLayer.m_hObject;
    if (x < 0 || y < 0 || x >= whole.Width() || y >= whole.Height())
      return draw::PixelWordOf(services.DialogFaceColor());
    return WordAt(whole, x, y);
  }
  void SavePass() {
    dlg.m_placementDirty = dlg.m_layersDirty = 1;
    dlg.m_saveRegion = 0;
    dlg.ComposeAnaglyph(false);
  }
  app::Loupe loupe;
};

// For each alignment and zoom, the loupe under a pane position shows the
// saved picture around the point a corner marked there would give, its
// pixels repeated zoom times.
TEST_F(LoupeTest, ShowsTheSavedPicturesPixelsAroundThePointUnderThePointer) {
  struct Case {
    int shiftX, shiftY;
    double angle;
    int swap, grey;
    int paneX, paneY;
    int wheel;
  };
  const Case cases[] = {
      {0, 0, 0.0, 0, 0, 160, 130, 0},  {7, -3, 0.0, 1, 0, 2, 3, 1},    {-12, 5, 2.5, 0, 1, 300, 250, 2},
      {4, 9, -7.0, 1, 1, 100, 40, 1},  {0, 0, 45.0, 0, 0, 318, 1, 0},
  };
  const draw::Rect pane = services.GetControlRect(res::IDC_COMPOSITE_PANE);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle + c.paneX);
    dlg.m_shiftX = c.shiftX;
    dlg.m_shiftY = c.shiftY;
    dlg.m_angle = c.angle;
    dlg.m_swap = c.swap;
    dlg.m_blackWhite = c.grey;
    loupe.Wheel(-2);
    loupe.Wheel(c.wheel);
    const draw::OwnedBitmap shown = loupe.Render(dlg, pane.left + c.paneX, pane.top + c.paneY);
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->Width(), app::Loupe::kSide);
    ASSERT_EQ(shown->Height(), app::Loupe::kSide);

    SavePass();
    ASSERT_EQ(dlg.compositeRecord().screenScale, 0.5);
    const compose::LayerPlacement& p = dlg.compositeRecord().placement;
    const int centreX = c.paneX * 2 - p.destX + p.srcX;
    const int centreY = c.paneY * 2 - p.destY + p.srcY;
    const int zoom = loupe.Zoom();
    const int half = app::Loupe::kSide / zoom / 2;
    for (int y = 0; y < app::Loupe::kSide; ++y) {
      for (int x = 0; x < app::Loupe::kSide; ++x) {
        ASSERT_EQ(WordAt(*shown, x, y), Saved(centreX - half + x / zoom, centreY - half + y / zoom)) << x << "," << y;
      }
    }
  }
}

TEST_F(LoupeTest, ShowsNothingOffThePaneWhenOffOrBeforeA3DPicture) {
  const draw::Rect pane = services.GetControlRect(res::IDC_COMPOSITE_PANE);
  EXPECT_NE(loupe.Render(dlg, pane.left, pane.top), nullptr);
  EXPECT_EQ(loupe.Render(dlg, pane.right, pane.top), nullptr);
  EXPECT_EQ(loupe.Render(dlg, pane.left, pane.top - 1), nullptr);
  dlg.m_created = 0;
  EXPECT_EQ(loupe.Render(dlg, pane.left, pane.top), nullptr);
  dlg.m_created = 1;
  loupe.Toggle();
  EXPECT_EQ(loupe.Render(dlg, pane.left, pane.top), nullptr);
}

TEST(Loupe, WheelStepsThroughOneTwoAndFourToOne) {
  app::Loupe loupe;
  const std::pair<int, int> steps[] = {{1, 2}, {1, 4}, {1, 4}, {-1, 2}, {-3, 1}, {-1, 1}, {5, 4}, {-1, 2}};
  for (const auto& [notches, zoom] : steps) {
    loupe.Wheel(notches);
    EXPECT_EQ(loupe.Zoom(), zoom) << notches;
  }
  // The point stays at the loupe's centre pixel whatever the zoom.
  EXPECT_EQ(loupe.SourceRect({100, 50}), (draw::Rect{100 - 64, 50 - 64, 100 + 64, 50 + 64}));
  loupe.Wheel(1);
  EXPECT_EQ(loupe.SourceRect({-3, 7}), (draw::Rect{-3 - 32, 7 - 32, -3 + 32, 7 + 32}));
}

}  // namespace
