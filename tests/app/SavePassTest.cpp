#include <gtest/gtest.h>

#include "res/ResourceIds.h"
#include "support/ComposerFixture.h"

namespace {

using testsupport::ComposerTest;
using testsupport::MakePicture;
using testsupport::PatternWord;
using testsupport::WordAt;

std::uint32_t RedOf(std::uint32_t w) { return w & 0x00FF0000u; }
std::uint32_t CyanOf(std::uint32_t w) { return w & 0x0000FFFFu; }
std::uint32_t OtherWord(int x, int y) { return PatternWord(x + 31, y + 17); }

class SavePassTest : public ComposerTest {
 protected:
  // Pictures of 640 x 520 in a composite pane of 320 x 260: shown at half size.
  void SetUp() override {
    ComposerTest::SetUp();
    OpenWindow(427, 261);
    CreateWith(MakePicture(640, 520, PatternWord), MakePicture(640, 520, OtherWord));
  }
  // What SaveComposite asks of the composer; the picture it would write.
  draw::HBITMAP SavePass(int region) {
    dlg.m_placementDirty = dlg.m_layersDirty = 1;
    dlg.m_saveRegion = region;
    return dlg.ComposeSavePass();
  }
  // The whole 3D picture at full size for a save placement of (dx, dy):
  // first-layer pixel k ORed with second-layer pixel k + (dx, dy).
  static std::uint32_t Whole(int x, int y, int dx, int dy) {
    std::uint32_t w = RedOf(PatternWord(x, y));
    const int sx = x + dx, sy = y + dy;
    if (sx >= 0 && sx < 640 && sy >= 0 && sy < 520) w |= CyanOf(OtherWord(sx, sy));
    return w;
  }
};

TEST_F(SavePassTest, OrsTheSecondLayerIntoTheFullSizeFirstLayer) {
  ASSERT_EQ(dlg.compositeRecord().screenScale, 0.5);
  dlg.m_shiftX = 7;
  dlg.m_shiftY = -3;
  draw::HBITMAP paneBefore = services.GetPaneSurface(res::IDC_COMPOSITE_PANE);
  services.ClearLog();
  const draw::HBITMAP written = SavePass(0);
  EXPECT_EQ(dlg.compositeRecord().compositeScale, 1.0);
  EXPECT_EQ(dlg.compositeRecord().screenScale, 0.5);  // only the screen pass sets it
  EXPECT_EQ(dlg.compositeRecord().placement.destX, 7);
  EXPECT_EQ(dlg.compositeRecord().placement.srcX, 0);
  EXPECT_EQ(dlg.compositeRecord().placement.destY, 0);
  EXPECT_EQ(dlg.compositeRecord().placement.srcY, 3);
  EXPECT_EQ(dlg.m_scale, 1.0);
  EXPECT_EQ(dlg.m_placementDirty + dlg.m_layersDirty + dlg.m_compositeDirty, 0);
  // The whole picture is what a save writes.
  ASSERT_EQ(written, dlg.m_firstLayer.m_hObject);
  const draw::Bitmap& whole = *dlg.m_firstLayer.m_hObject;
  ASSERT_EQ(whole.Width(), 640);
  ASSERT_EQ(whole.Height(), 520);
  for (int y = 0; y < 520; ++y) {
    for (int x = 0; x < 640; ++x) ASSERT_EQ(WordAt(whole, x, y), Whole(x, y, 7, -3)) << x << "," << y;
  }
  // Nothing reaches the screen.
  EXPECT_TRUE(services.Log().empty());
  EXPECT_EQ(services.GetPaneSurface(res::IDC_COMPOSITE_PANE), paneBefore);
}

struct CropCase {
  double screenScale;
  int shiftX, shiftY;
  int c1x, c1y, c2x, c2y;
  int cropX, cropY, cropW, cropH;  // cropW 0: no crop picture
};

class CropTest : public SavePassTest, public ::testing::WithParamInterface<CropCase> {};

TEST_P(CropTest, CutsTheMarkedRectangleAtFullSize) {
  const CropCase c = GetParam();
  dlg.compositeRecord().screenScale = c.screenScale;
  dlg.m_shiftX = c.shiftX;
  dlg.m_shiftY = c.shiftY;
  dlg.m_corner1X = c.c1x;
  dlg.m_corner1Y = c.c1y;
  dlg.m_corner2X = c.c2x;
  dlg.m_corner2Y = c.c2y;
  const draw::HBITMAP written = SavePass(1);
  // The whole 3D picture the rectangle was cut from stays in the first layer.
  ASSERT_NE(dlg.m_firstLayer.m_hObject, nullptr);
  EXPECT_EQ(dlg.m_firstLayer.m_hObject->Width(), 640);
  EXPECT_EQ(dlg.m_firstLayer.m_hObject->Height(), 520);
  if (c.cropW == 0) {
    // Nothing to write, and the second layer stays for the screen to rebuild.
    EXPECT_EQ(written, nullptr);
    EXPECT_NE(dlg.m_secondLayer.m_hObject, nullptr);
    return;
  }
  ASSERT_NE(written, nullptr);
  ASSERT_EQ(written, dlg.m_secondLayer.m_hObject);
  const draw::Bitmap& crop = *dlg.m_secondLayer.m_hObject;
  ASSERT_EQ(crop.Width(), c.cropW);
  ASSERT_EQ(crop.Height(), c.cropH);
  const int dx = dlg.compositeRecord().placement.destX - dlg.compositeRecord().placement.srcX;
  const int dy = dlg.compositeRecord().placement.destY - dlg.compositeRecord().placement.srcY;
  for (int v = 0; v < c.cropH; ++v) {
    for (int u = 0; u < c.cropW; ++u) {
      const int x = c.cropX + u, y = c.cropY + v;
      // Outside the 3D picture the crop keeps its black.
      const std::uint32_t expected = (x < 640 && y < 520) ? Whole(x, y, dx, dy) : 0u;
      ASSERT_EQ(WordAt(crop, u, v), expected) << u << "," << v;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rectangles, CropTest,
    ::testing::Values(
        // Corners seen at half size; the save placement moves them.
        CropCase{0.5, 7, -3, 100, 50, 300, 250, 193, 103, 400, 400},
        // At full size the corner moves by the placement exactly.
        CropCase{1.0, -4, 5, 10, 20, 50, 40, 14, 15, 40, 20},
        // Corners marked the other way round give the same rectangle.
        CropCase{1.0, -4, 5, 50, 40, 10, 20, 14, 15, 40, 20},
        // Partly beyond the picture.
        CropCase{1.0, 0, 0, 600, 500, 700, 530, 600, 500, 100, 30},
        // No width: nothing to save.
        CropCase{0.5, 0, 0, 30, 10, 30, 90, 0, 0, 0, 0}));

}  // namespace
