/*
 * Tests RunPipeline, which builds a target bitmap from a source through the grey, scale, channel
 * and turn steps that the dialog's m_apply switches enable. The fixture gives a 41 x 21 pattern
 * source and an empty target. Tests check the switches-off copy, the do-nothing case, and the
 * order of the steps.
 */
#include <gtest/gtest.h>

#include "support/ComposerFixture.h"

namespace {

using testsupport::ComposerTest;
using testsupport::MakePicture;
using testsupport::PatternWord;
using testsupport::WordAt;

class PipelineTest : public ComposerTest {
 protected:
  void SetUp() override {
    ComposerTest::SetUp();
    source.Attach(MakePicture(41, 21, PatternWord));
  }
  imaging::CPixelBitmap source{0xFFFFFF};
  imaging::CPixelBitmap target{0xFFFFFF};
};

TEST_F(PipelineTest, AllSwitchesOffMakesAnExactCopy) {
  dlg.RunPipeline(target, &source);
  ASSERT_NE(target.m_hObject, nullptr);
  ASSERT_EQ(target.m_hObject->Width(), 41);
  ASSERT_EQ(target.m_hObject->Height(), 21);
  for (int y = 0; y < 21; ++y) {
    for (int x = 0; x < 41; ++x) ASSERT_EQ(WordAt(*target.m_hObject, x, y), PatternWord(x, y));
  }
}

TEST_F(PipelineTest, SourceWithoutPictureLeavesTheTargetAlone) {
  target.Attach(MakePicture(3, 2, [](int, int) { return 0x010203u; }));
  draw::HBITMAP before = target.m_hObject;
  imaging::CPixelBitmap empty{0xFFFFFF};
  // Every switch is on, yet an empty source or a null pointer returns without touching the target
  // handle or its pixels.
  dlg.m_applyGray = dlg.m_applyScale = dlg.m_applyChannel = dlg.m_applyRotate = 1;
  dlg.m_scale = 0.5;
  dlg.m_rotateAngle = 10.0;
  dlg.RunPipeline(target, &empty);
  dlg.RunPipeline(target, nullptr);
  EXPECT_EQ(target.m_hObject, before);
  EXPECT_EQ(WordAt(*target.m_hObject, 2, 1), 0x010203u);
}

TEST_F(PipelineTest, GreyComesBeforeTheChannel) {
  dlg.m_applyGray = 1;
  dlg.m_applyChannel = 1;
  dlg.m_channelCyan = 0;
  dlg.RunPipeline(target, &source);
  for (int y = 0; y < 21; ++y) {
    for (int x = 0; x < 41; ++x) {
      const std::uint32_t w = PatternWord(x, y);
      // The grey level is (3 R + 6 G + B) / 10 in integer division. The channel step with
      // m_channelCyan at 0 then keeps only red, so the word is the grey level in the red byte.
      const std::uint32_t grey = (3 * ((w >> 16) & 0xFF) + 6 * ((w >> 8) & 0xFF) + (w & 0xFF)) / 10;
      ASSERT_EQ(WordAt(*target.m_hObject, x, y), grey << 16) << x << "," << y;
    }
  }
}

TEST_F(PipelineTest, TheTurnWorksOnTheReducedPicture) {
  // 41 x 21 halved is 20 x 10, whose bounding box at 10 degrees is 22 x 14;
  // turning first would give 46 x 28, halved 23 x 14.
  dlg.m_applyScale = 1;
  dlg.m_scale = 0.5;
  dlg.m_applyRotate = 1;
  dlg.m_rotateAngle = 10.0;
  dlg.RunPipeline(target, &source);
  EXPECT_EQ(target.m_hObject->Width(), 22);
  EXPECT_EQ(target.m_hObject->Height(), 14);
}

}  // namespace
