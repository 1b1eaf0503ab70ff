#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "support/ComposerFixture.h"
#include "draw/Bitmap.h"
#include "res/ResourceIds.h"

namespace {

using Kind = app::HeadlessServices::CallKind;
using Points = std::set<std::pair<int, int>>;

// A composer whose composite pane is 100 x 50 at (1, 1), filled with a
// pattern so that every inverted pixel shows.
class RegionMarkingTest : public testsupport::ComposerTest {
 protected:
  void SetUp() override {
    ComposerTest::SetUp();
    OpenWindow(800, 600);
    Paint();
    services.SetControlPos(res::IDC_COMPOSITE_PANE, 1, 1, 100, 50);
    draw::Bitmap& pane = Pane(res::IDC_COMPOSITE_PANE);
    std::uint32_t* p = pane.MutablePixels();
    for (int y = 0; y < 50; ++y)
      for (int x = 0; x < 100; ++x) p[y * 100 + x] = testsupport::PatternWord(x, y);
    before = Snapshot();
    services.ClearLog();
  }

  std::vector<std::uint32_t> Snapshot() {
    const draw::Bitmap& pane = Pane(res::IDC_COMPOSITE_PANE);
    return std::vector<std::uint32_t>(pane.Pixels(), pane.Pixels() + pane.PixelCount());
  }
  // The pane position (x, y) as the pointer reports it: client coordinates.
  void Move(int x, int y) { dlg.OnMouseMove(x + 1, y + 1); }
  // The pixels that differ from the pattern, each checked to be inverted.
  Points Inverted() {
    Points changed;
    const std::vector<std::uint32_t> now = Snapshot();
    for (int i = 0; i < 100 * 50; ++i) {
      if (now[i] == before[i]) continue;
      changed.emplace(i % 100, i / 100);
      EXPECT_EQ(now[i], before[i] ^ 0xFFFFFFu) << i % 100 << "," << i / 100;
    }
    return changed;
  }

  std::vector<std::uint32_t> before;
};

Points Dots(std::initializer_list<std::pair<int, int>> dots) { return Points(dots); }

Points Row(int y, int x0, int x1) {
  Points p;
  for (int x = x0; x <= x1; x += 5) p.emplace(x, y);
  return p;
}
Points Column(int x, int y0, int y1) {
  Points p;
  for (int y = y0; y <= y1; y += 5) p.emplace(x, y);
  return p;
}
// Dots drawn by inverting: a pixel in both sets is inverted twice, and
// shows unchanged.
Points Join(const Points& a, const Points& b) {
  Points both;
  for (const auto& p : a)
    if (!b.count(p)) both.insert(p);
  for (const auto& p : b)
    if (!a.count(p)) both.insert(p);
  return both;
}

TEST_F(RegionMarkingTest, FirstCornerArmsRunRightAndDownSkippingTheirCommonPixel) {
  dlg.m_markMode = 1;
  Move(10, 20);
  // (10, 20) starts both arms: inverted twice, it shows unchanged.
  EXPECT_EQ(Inverted(), Join(Row(20, 15, 95), Column(10, 25, 45)));
  EXPECT_EQ(dlg.m_mouseX, 10);
  EXPECT_EQ(dlg.m_mouseY, 20);
  EXPECT_EQ(services.CountCalls(Kind::PresentPane), 1);
  EXPECT_EQ(dlg.s_crossMode, 1);
}

TEST_F(RegionMarkingTest, SecondCornerArmsComeFromTheLeftAndTopEdges) {
  dlg.m_markMode = 2;
  Move(12, 7);
  EXPECT_EQ(Inverted(), Dots({{0, 7}, {5, 7}, {10, 7}, {12, 0}, {12, 5}}));
}

TEST_F(RegionMarkingTest, CrossHairFollowsThePointerAndLeavesThePaneOnce) {
  dlg.m_markMode = 1;
  Move(10, 20);
  Move(30, 10);
  EXPECT_EQ(Inverted(), Join(Row(10, 35, 95), Column(30, 15, 45)));
  Move(0, 10);  // the first column is not inside: the cross-hair goes
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(dlg.s_crossMode, 0);
  EXPECT_EQ(dlg.m_mouseX, 0);
  services.ClearLog();
  Move(-20, 300);
  Move(100, 10);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(services.CountCalls(Kind::PresentPane), 0);
  EXPECT_EQ(dlg.m_mouseX, 100);  // stored all the same
}

TEST_F(RegionMarkingTest, FirstCornerStaysMarkedWhileTheSecondIsSought) {
  dlg.m_markMode = 1;
  Move(10, 20);
  dlg.OnLButtonDown(500, 500);  // the corner is the last position moved to
  EXPECT_EQ(dlg.m_corner1X, 10);
  EXPECT_EQ(dlg.m_corner1Y, 20);
  ASSERT_EQ(dlg.m_markMode, 2);
  Move(40, 30);
  // (10, 30) and (40, 20) lie on an arm of each.
  const Points shown = Join(Join(Row(20, 15, 95), Column(10, 25, 45)), Join(Row(30, 0, 35), Column(40, 0, 25)));
  EXPECT_EQ(shown.count({10, 30}) + shown.count({40, 20}), 0u);
  EXPECT_EQ(Inverted(), shown);
}

TEST_F(RegionMarkingTest, NothingHappensOutsideMarking) {
  Move(10, 20);
  dlg.OnLButtonDown(11, 21);
  EXPECT_EQ(dlg.m_mouseX, 0);
  EXPECT_EQ(dlg.m_mouseY, 0);
  EXPECT_EQ(dlg.m_markMode, 0);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_TRUE(services.Log().empty());
}

TEST_F(RegionMarkingTest, AClickBeforeAnyMoveTakesTheStoredPosition) {
  dlg.m_markMode = 1;
  dlg.OnLButtonDown(40, 40);
  EXPECT_EQ(dlg.m_corner1X, 0);
  EXPECT_EQ(dlg.m_corner1Y, 0);
  EXPECT_EQ(dlg.m_markMode, 2);
}

TEST_F(RegionMarkingTest, APaintOfTheCompositePaneLeavesNoCrossHairToEraseLater) {
  dlg.m_markMode = 1;
  Move(10, 20);
  dlg.InvalidatePane(res::IDC_COMPOSITE_PANE);
  Paint();
  EXPECT_EQ(dlg.s_crossMode, 0);
  before = Snapshot();  // the repainted pane, without the old cross-hair
  Move(30, 30);
  Move(-5, -5);
  EXPECT_EQ(Snapshot(), before) << "the old cross-hair's dots were inverted on the new pane";
}

}  // namespace
