#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <utility>
#include <string>
#include <vector>

#include "align/PairEstimate.h"
#include "app/AlignmentReadout.h"
#include "res/ResourceIds.h"
#include "support/ComposerFixture.h"
#include "support/StereoScene.h"

namespace {

using Kind = app::HeadlessServices::CallKind;
using aligntest::DrawView;
using aligntest::Eye;
using testsupport::ComposerTest;
using testsupport::PutPicture;
using testsupport::Slot;

constexpr int kWidth = 1200;
constexpr int kHeight = 800;
constexpr aligntest::ViewPose kPose{-1.75, 10, 23};

// The vertical offset between the saved picture's red part (the first
// picture) and its cyan part (the second) around a point: the row step of
// the best match of a patch, searched over the parallax range.
int VerticalOffsetAround(const draw::Bitmap& saved, int cx, int cy) {
  constexpr int kHalf = 24, kReachX = 60, kReachY = 4;
  long best = -1;
  int bestDy = 0;
  for (int dy = -kReachY; dy <= kReachY; ++dy) {
    for (int dx = -kReachX; dx <= kReachX; ++dx) {
      long cost = 0;
      for (int y = cy - kHalf; y < cy + kHalf; ++y) {
        for (int x = cx - kHalf; x < cx + kHalf; ++x) {
          const int red = (saved.Row(y)[x] >> 16) & 0xFF;
          const int green = (saved.Row(y + dy)[x + dx] >> 8) & 0xFF;
          cost += std::abs(red - green);
        }
      }
      if (best < 0 || cost < best) {
        best = cost;
        bestDy = dy;
      }
    }
  }
  return bestDy;
}

class AutoAlignTest : public ComposerTest {
 protected:
  void SetUp() override {
    ComposerTest::SetUp();
    OpenWindow(1000, 700);
  }
  void LoadPair(draw::HBITMAP first, draw::HBITMAP second) {
    PutPicture(dlg, Slot::First, first);
    PutPicture(dlg, Slot::Second, second);
    Paint();
    services.ClearLog();
  }
  // The keypad's values of an earlier, manual alignment.
  void PressKeypad() {
    dlg.m_shiftX = 5;
    dlg.m_shiftY = -2;
    dlg.m_angle = 2.5;
  }
};

TEST_F(AutoAlignTest, OnePictureShowsGuidanceAndChangesNothing) {
  PutPicture(dlg, Slot::First, DrawView(300, 200, Eye::Left));
  PressKeypad();
  services.ClearLog();
  dlg.OnCommand(res::IDC_AUTO_ALIGN);
  EXPECT_EQ(services.DialogsShown(), std::vector<int>{res::IDD_ERRSAV});
  EXPECT_EQ(dlg.m_shiftX, 5);
  EXPECT_EQ(dlg.m_angle, 2.5);
  EXPECT_EQ(dlg.m_created, 0);
  EXPECT_EQ(services.CountCalls(Kind::SetControlText), 0);
  EXPECT_EQ(services.CountCalls(Kind::BeginWaitCursor), 0);
}

// The found values land in the keypad's fields, the 3D picture is created
// and repainted, and the report line names the depth.
TEST_F(AutoAlignTest, AlignedPairSetsTheKeypadFieldsAndCreatesThePicture) {
  LoadPair(DrawView(kWidth, kHeight, Eye::Left, kPose), DrawView(kWidth, kHeight, Eye::Right));
  PressKeypad();
  dlg.OnCommand(res::IDC_AUTO_ALIGN);

  EXPECT_NEAR(dlg.m_angle, kPose.angle, 0.05);
  EXPECT_NEAR(dlg.m_shiftY, kPose.offsetY, 1);
  EXPECT_NEAR(dlg.m_shiftX, kPose.offsetX - aligntest::kNearDisparity, 2);
  EXPECT_EQ(dlg.m_created, 1);
  EXPECT_EQ(dlg.m_compositeDirty, 1);
  EXPECT_EQ(dlg.m_placementDirty, 1);
  EXPECT_EQ(dlg.m_layersDirty, 1);
  EXPECT_EQ(services.Invalidations(), (std::vector<draw::Rect>{draw::Rect{2, 2, 750, 699}}));
  EXPECT_EQ(services.CountCalls(Kind::BeginWaitCursor), 1);
  EXPECT_EQ(services.WaitCursorDepth(), 0);
  // A spread of 29 pixels in a picture about 1220 wide, less the ends the
  // percentiles leave out.
  const std::string report = services.ControlText(res::IDC_AUTO_ALIGN_REPORT);
  EXPECT_TRUE(std::regex_match(report, std::regex(R"(Chuqurlik: 2,[3-5]% \(yaxshi\)\nQoldiq: 0,\d px \(95%: [01],\d px\))")))
      << report;
  EXPECT_TRUE(services.DialogsShown().empty());

  // Measured on the saved picture: no part of it keeps more than a pixel of
  // vertical offset.
  dlg.m_placementDirty = dlg.m_layersDirty = 1;
  dlg.ComposeAnaglyph(false);
  const draw::Bitmap& saved = *dlg.m_firstLayer.m_hObject;
  for (const auto& [fx, fy] : {std::pair{0.15, 0.2}, {0.85, 0.2}, {0.15, 0.85}, {0.85, 0.85}}) {
    const int x = static_cast<int>(fx * saved.Width()), y = static_cast<int>(fy * saved.Height());
    EXPECT_LE(std::abs(VerticalOffsetAround(saved, x, y)), 1) << "around " << x << "," << y;
  }

  // The keypad adds its steps to the values found.
  const double found = dlg.m_angle;
  dlg.OnCommand(res::IDC_ROTATE_CW_SMALL);
  EXPECT_EQ(dlg.m_angle, found + 0.5);
}

// Everything the measurement set, its report included, is one step: undone
// together and redone together.
TEST_F(AutoAlignTest, AllTermsAndTheReportAreOneUndoStep) {
  LoadPair(DrawView(kWidth, kHeight, Eye::Left, kPose), DrawView(kWidth, kHeight, Eye::Right));
  PressKeypad();
  dlg.m_zoom = 101.0;
  dlg.m_keystoneV = 0.5;
  dlg.m_offsetY = 0.3;  // as an earlier measurement left it
  dlg.OnCommand(res::IDC_AUTO_ALIGN);
  const app::AlignmentState found = dlg.Alignment();
  ASSERT_NE(found.measured, nullptr);
  EXPECT_EQ(found.zoom, found.measured->warp.zoom);
  EXPECT_EQ(found.keystoneV, found.measured->warp.keystoneV);
  EXPECT_EQ(found.keystoneH, found.measured->warp.keystoneH);
  EXPECT_EQ(found.offsetY, found.measured->warp.offsetY);
  const std::string report = services.ControlText(res::IDC_AUTO_ALIGN_REPORT);

  dlg.OnCommand(res::ID_EDIT_UNDO);
  EXPECT_EQ(dlg.m_shiftX, 5);
  EXPECT_EQ(dlg.m_angle, 2.5);
  EXPECT_EQ(dlg.m_zoom, 101.0);
  EXPECT_EQ(dlg.m_keystoneV, 0.5);
  EXPECT_EQ(dlg.m_offsetY, 0.3);
  EXPECT_EQ(dlg.m_measured, nullptr);
  EXPECT_EQ(services.ControlText(res::IDC_AUTO_ALIGN_REPORT), "");
  dlg.OnCommand(res::ID_EDIT_REDO);
  EXPECT_EQ(dlg.Alignment(), found);
  EXPECT_EQ(services.ControlText(res::IDC_AUTO_ALIGN_REPORT), report);

  // "Yaratish 3D suratni" starts afresh: every term neutral, no report.
  dlg.OnCommand(res::IDC_CREATE_3D);
  EXPECT_EQ(dlg.m_zoom, 100.0);
  EXPECT_EQ(dlg.m_keystoneV, 0.0);
  EXPECT_EQ(dlg.m_keystoneH, 0.0);
  EXPECT_EQ(dlg.m_offsetY, 0.0);
  EXPECT_EQ(services.ControlText(res::IDC_AUTO_ALIGN_REPORT), "");
}

// "Chuqurlik nuqtalari" marks the nearest and farthest points on the pane,
// never in the saved picture.
TEST_F(AutoAlignTest, DepthPointsMarkThePaneOnly) {
  LoadPair(DrawView(kWidth, kHeight, Eye::Left, kPose), DrawView(kWidth, kHeight, Eye::Right));
  dlg.OnCommand(res::IDC_AUTO_ALIGN);
  const auto saved = [&] {
    dlg.m_placementDirty = dlg.m_layersDirty = 1;
    dlg.ComposeAnaglyph(false);
    const draw::Bitmap& whole = *dlg.m_firstLayer.m_hObject;
    std::vector<std::uint32_t> pixels(whole.Pixels(), whole.Pixels() + whole.PixelCount());
    dlg.m_placementDirty = dlg.m_layersDirty = 1;
    return pixels;
  };
  const std::vector<std::uint32_t> plain = saved();
  Paint();
  dlg.OnCommand(res::IDM_VIEW_DEPTH_POINTS);
  Paint();
  const draw::Bitmap& pane = *services.GetPaneSurface(res::IDC_COMPOSITE_PANE);
  const double scale = dlg.compositeRecord().screenScale;
  const auto at = [&](const align::DepthPoint& p) {
    return testsupport::WordAt(pane, static_cast<int>(std::lround(p.x * scale)),
                               static_cast<int>(std::lround(p.y * scale)));
  };
  EXPECT_EQ(at(dlg.m_measured->nearest), 0xFFFFFFu);
  EXPECT_EQ(at(dlg.m_measured->farthest), 0x000000u);
  EXPECT_EQ(saved(), plain);
}

// With the colours swapped the first picture is the right eye's.
TEST_F(AutoAlignTest, SwappedPairMirrorsTheWindow) {
  LoadPair(DrawView(kWidth, kHeight, Eye::Right, kPose), DrawView(kWidth, kHeight, Eye::Left));
  dlg.OnCommand(res::IDC_SWAP);
  dlg.OnCommand(res::IDC_AUTO_ALIGN);
  EXPECT_NEAR(dlg.m_shiftX, kPose.offsetX + aligntest::kNearDisparity, 2);
  EXPECT_NEAR(dlg.m_angle, kPose.angle, 0.05);
}

// However many fields it sets, the automatic alignment is one step of the
// history; the readout and the report line always describe the alignment
// and the pictures on screen, whichever change brought them.
TEST_F(AutoAlignTest, IsOneUndoStepAndTheLinesFollowEveryChange) {
  LoadPair(DrawView(kWidth, kHeight, Eye::Left, kPose), DrawView(kWidth, kHeight, Eye::Right));
  const auto readout = [&] { return services.ControlText(res::IDC_READOUT); };
  const auto report = [&] { return services.ControlText(res::IDC_AUTO_ALIGN_REPORT); };
  const auto readoutOf = [](const app::AlignmentState& s) {
    return app::AlignmentReadout(s.shiftX, s.shiftY, s.angle);
  };
  // New pictures: nothing about the ones before.
  EXPECT_EQ(readout(), "");
  EXPECT_EQ(report(), "");

  dlg.OnCommand(res::IDC_SHIFT_RIGHT_SMALL);
  const app::AlignmentState before = dlg.Alignment();
  EXPECT_EQ(readout(), "Siljish: 1, 0 px  Burchak: 0\u00B0");

  dlg.OnCommand(res::IDC_AUTO_ALIGN);
  const app::AlignmentState found = dlg.Alignment();
  const std::string depth = report();
  ASSERT_TRUE(depth.starts_with("Chuqurlik: ")) << depth;
  EXPECT_EQ(readout(), readoutOf(found));
  EXPECT_NE(readout(), readoutOf(before));

  // A nudge refines the alignment found; the depth stays the pair's. A
  // sideways one leaves the residual as measured, one up or down changes
  // it, so its line goes.
  dlg.OnCommand(res::IDC_SHIFT_RIGHT_SMALL);
  EXPECT_EQ(report(), depth);
  dlg.OnCommand(res::ID_EDIT_UNDO);
  dlg.OnCommand(res::IDC_SHIFT_UP_SMALL);
  EXPECT_EQ(dlg.m_shiftY, found.shiftY - 1);
  EXPECT_EQ(readout(), readoutOf(dlg.Alignment()));
  EXPECT_EQ(report(), depth.substr(0, depth.find('\n')));
  ASSERT_NE(depth.find("\nQoldiq: "), std::string::npos);

  struct Expected {
    int command;
    app::AlignmentState state;
    std::string report;
  };
  app::AlignmentState afresh;
  afresh.created = 1;
  const Expected steps[] = {
      {res::ID_EDIT_UNDO, found, depth},   // the nudge undone: the result found
      {res::ID_EDIT_UNDO, before, ""},     // the alignment undone, in one step
      {res::ID_EDIT_REDO, found, depth},
      {res::IDC_CREATE_3D, afresh, ""},
      {res::ID_EDIT_UNDO, found, depth},
  };
  for (const Expected& step : steps) {
    SCOPED_TRACE(step.command);
    dlg.OnCommand(step.command);
    EXPECT_EQ(dlg.Alignment(), step.state);
    EXPECT_EQ(readout(), readoutOf(step.state));
    EXPECT_EQ(report(), step.report);
  }

  // A pair it cannot align is no step: the line says so, and undo goes back
  // to the step before the present one, with that step's line.
  auto refused = std::make_shared<align::PairEstimate>();
  refused->refusal = align::PairRefusal::TooFewFeatures;
  dlg.ApplyAutoAlignment(refused);
  EXPECT_EQ(dlg.Alignment(), found);
  EXPECT_EQ(report(), "Tekislab bo'lmadi: mos nuqtalar topilmadi");
  dlg.OnCommand(res::ID_EDIT_UNDO);
  EXPECT_EQ(dlg.Alignment(), before);
  EXPECT_EQ(report(), "");
  dlg.OnCommand(res::ID_EDIT_REDO);
  EXPECT_EQ(dlg.Alignment(), found);
  EXPECT_EQ(report(), "Tekislab bo'lmadi: mos nuqtalar topilmadi");

  // A new picture: both lines empty again, whatever the fields still hold.
  ASSERT_TRUE(dlg.InstallPicture(1, draw::OwnedBitmap(DrawView(300, 200, Eye::Left))));
  EXPECT_EQ(readout(), "");
  EXPECT_EQ(report(), "");
}

// The report line goes when it no longer describes what is shown: the
// depth after anything it was measured on changes (a nudge moves every
// point alike and keeps it; so does another anaglyph mode), a refusal at
// any change of the alignment. Undo back to the pictures as they came
// (undoing "Yaratish 3D suratni") empties the readout as it was then.
TEST_F(AutoAlignTest, StaleLinesGo) {
  LoadPair(testsupport::MakePicture(40, 30, testsupport::PatternWord),
           testsupport::MakePicture(40, 30, testsupport::PatternWord));
  const auto report = [&] { return services.ControlText(res::IDC_AUTO_ALIGN_REPORT); };
  auto found = std::make_shared<align::PairEstimate>();
  found->shiftX = 3;
  found->warp.angle = 0.5;
  found->depthPercent = 2.0;
  auto refused = std::make_shared<align::PairEstimate>();
  refused->refusal = align::PairRefusal::TooFewFeatures;
  const struct {
    int command;
    bool depthKept;
    bool refusalKept;
  } cases[] = {
      {res::IDC_SHIFT_RIGHT_SMALL, true, false},  {res::IDC_SHIFT_DOWN_LARGE, true, false},
      {res::IDC_ROTATE_CW_LARGE, false, false},   {res::IDM_ZOOM_IN, false, false},
      {res::IDM_KEYSTONE_TOP_WIDER, false, false}, {res::IDM_LENS_MIDDLE_LARGER, false, false},
      {res::IDC_SWAP, false, false},              {res::IDC_BLACK_WHITE, false, false},
      {res::IDM_MODE_DUBOIS, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    dlg.ApplyAutoAlignment(found);
    const std::string depth = report();
    ASSERT_TRUE(depth.starts_with("Chuqurlik: ")) << depth;
    dlg.OnCommand(c.command);
    if (c.depthKept) {
      EXPECT_TRUE(report().starts_with(depth.substr(0, depth.find('\n')))) << report();
    } else {
      EXPECT_EQ(report(), "");
    }
    // Undo brings the line back with what it described.
    dlg.OnCommand(res::ID_EDIT_UNDO);
    EXPECT_EQ(report(), depth);

    dlg.ApplyAutoAlignment(refused);
    ASSERT_EQ(report(), "Tekislab bo'lmadi: mos nuqtalar topilmadi");
    dlg.OnCommand(c.command);
    EXPECT_EQ(report(), c.refusalKept ? "Tekislab bo'lmadi: mos nuqtalar topilmadi" : "");
    dlg.OnCommand(res::ID_EDIT_UNDO);
    dlg.OnCommand(res::IDM_MODE_COLOUR);
  }

  app::HeadlessServices freshServices;
  app::CComposerDlg fresh{freshServices};
  PutPicture(fresh, Slot::First, testsupport::MakePicture(40, 30, testsupport::PatternWord));
  PutPicture(fresh, Slot::Second, testsupport::MakePicture(40, 30, testsupport::PatternWord));
  const auto readouts = [&] {
    return freshServices.ControlText(res::IDC_READOUT) + "|" + freshServices.ControlText(res::IDC_READOUT_WARP);
  };
  ASSERT_EQ(readouts(), "|");
  fresh.OnCommand(res::IDC_CREATE_3D);
  fresh.OnCommand(res::IDM_ZOOM_IN);
  ASSERT_NE(freshServices.ControlText(res::IDC_READOUT_WARP), "");
  fresh.OnCommand(res::ID_EDIT_UNDO);
  fresh.OnCommand(res::ID_EDIT_UNDO);
  EXPECT_EQ(fresh.m_created, 0);
  EXPECT_EQ(readouts(), "|");
  // A press before the 3D picture was shown, and is again when undo comes
  // back to it.
  fresh.OnCommand(res::IDC_SHIFT_RIGHT_SMALL);
  fresh.OnCommand(res::IDC_CREATE_3D);
  fresh.OnCommand(res::ID_EDIT_UNDO);
  EXPECT_EQ(freshServices.ControlText(res::IDC_READOUT), app::AlignmentReadout(1, 0, 0.0));
  fresh.OnCommand(res::ID_EDIT_UNDO);
  EXPECT_EQ(readouts(), "|");
}

TEST_F(AutoAlignTest, UnalignablePairReportsAndChangesNothing) {
  LoadPair(testsupport::MakePicture(400, 300, [](int, int) { return 0x808080u; }),
           DrawView(400, 300, Eye::Right));
  PressKeypad();
  dlg.m_placementDirty = dlg.m_layersDirty = dlg.m_compositeDirty = 0;
  dlg.OnCommand(res::IDC_AUTO_ALIGN);
  EXPECT_EQ(services.ControlText(res::IDC_AUTO_ALIGN_REPORT), "Tekislab bo'lmadi: mos nuqtalar topilmadi");
  EXPECT_EQ(dlg.m_shiftX, 5);
  EXPECT_EQ(dlg.m_shiftY, -2);
  EXPECT_EQ(dlg.m_angle, 2.5);
  EXPECT_EQ(dlg.m_created, 0);
  EXPECT_EQ(dlg.m_placementDirty + dlg.m_layersDirty + dlg.m_compositeDirty, 0);
  EXPECT_TRUE(services.Invalidations().empty());
  EXPECT_EQ(services.WaitCursorDepth(), 0);
}

}  // namespace
