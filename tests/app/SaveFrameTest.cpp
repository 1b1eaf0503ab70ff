// The saved frame's outline on the composite pane: it shows exactly the
// rectangle "Saqlash" writes in every mode, turn and frame; dragging it
// chooses the frame, one step of undo; with it hidden the pane's pixels
// are the plain pane's.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "align/PairEstimate.h"
#include "app/Loupe.h"
#include "compose/FrameOutline.h"
#include "draw/Bitmap.h"
#include "files/BitmapFileReader.h"
#include "res/ResourceIds.h"
#include "support/ComposerFixture.h"
#include "support/PictureFixtures.h"
#include "support/TempFolder.h"

namespace {

using testsupport::MakePicture;
using namespace res;

constexpr int kW = 40, kH = 30;

std::uint32_t FirstWord(int x, int y) { return testsupport::PatternWord(x, y); }
std::uint32_t SecondWord(int x, int y) { return testsupport::PatternWord(3 * x + 1, 2 * y + 5); }

std::vector<std::uint32_t> PixelsOf(const draw::Bitmap& b) { return {b.Pixels(), b.Pixels() + b.PixelCount()}; }

// The bounding box of the pixels in which two panes differ (empty: none).
draw::Rect Difference(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, int width) {
  draw::Rect box;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if ((a[i] & 0xFFFFFFu) == (b[i] & 0xFFFFFFu)) continue;
    const int x = static_cast<int>(i % width), y = static_cast<int>(i / width);
    box = draw::UnionRect(box, draw::Rect{x, y, x + 1, y + 1});
  }
  return box;
}

class SaveFrameTest : public testsupport::ComposerTest {
 protected:
  void SetUp() override {
    ComposerTest::SetUp();
    OpenWindow(800, 600);  // the pictures fit the pane: one pane pixel is one picture pixel
    CreateWith(MakePicture(kW, kH, FirstWord), MakePicture(kW, kH, SecondWord));
    dlg.ShowSaveFrame(true);
    Paint();
  }
  draw::Bitmap& Composite() { return Pane(IDC_COMPOSITE_PANE); }
  // The outline found as what the tick adds to the pane; the pane with the
  // tick off in `plain`.
  draw::Rect DrawnOutline(std::vector<std::uint32_t>* plain = nullptr) {
    Paint();
    const std::vector<std::uint32_t> shown = PixelsOf(Composite());
    dlg.OnCommand(IDM_VIEW_SAVE_FRAME);
    Paint();
    const std::vector<std::uint32_t> hidden = PixelsOf(Composite());
    dlg.OnCommand(IDM_VIEW_SAVE_FRAME);
    Paint();
    if (plain != nullptr) *plain = hidden;
    return Difference(shown, hidden, Composite().Width());
  }
  std::vector<std::uint32_t> SaveWhole(int& w, int& h) {
    services.QueueDialogPress(IDC_SAVEWHOLE_SAVE);
    services.QueueFileAnswer(true, folder / "saved.bmp");
    dlg.OnCommand(IDC_SAVE_3D);
    const fixtures::Bytes bytes = fixtures::ReadAll(folder / "saved.bmp");
    draw::HBITMAP b = files::ReadBitmapFile(files::ByteSpan(bytes.data(), bytes.size()));
    if (b == nullptr) return {};
    w = b->Width();
    h = b->Height();
    std::vector<std::uint32_t> words(b->Pixels(), b->Pixels() + b->PixelCount());
    draw::DeleteBitmap(b);
    Paint();
    return words;
  }
  // A pointer press, move and release on the composite pane, in its
  // coordinates.
  void Drag(int x1, int y1, int x2, int y2) {
    const draw::Rect pane = services.GetControlRect(IDC_COMPOSITE_PANE);
    dlg.OnMouseMove(pane.left + x1, pane.top + y1);
    dlg.OnLButtonDown(pane.left + x1, pane.top + y1);
    dlg.OnMouseMove(pane.left + x2, pane.top + y2);
    dlg.OnLButtonUp(pane.left + x2, pane.top + y2);
    Paint();
  }

  fixtures::TempFolder folder;
};

// For each mode, turn and frame: the outline drawn is the saved picture's
// rectangle, its size and its place, and the saved pixels are the 3D
// picture's there. With the outline hidden the pane is the plain pane.
TEST_F(SaveFrameTest, OutlineIsTheSavedPictureInEveryModeTurnAndFrame) {
  const struct {
    const char* name;
    std::vector<int> commands;  // after "Yaratish 3D suratni"
    std::optional<draw::Rect> frame;
  } cases[] = {
      {"colour", {}, std::nullopt},
      {"turned, common part", {IDC_ROTATE_CW_LARGE, IDC_SHIFT_LEFT_LARGE, IDC_SHIFT_DOWN_SMALL, IDM_CROP_COMMON},
       std::nullopt},
      {"dubois, framed", {IDM_MODE_DUBOIS, IDC_SHIFT_RIGHT_LARGE, IDC_SHIFT_UP_SMALL}, draw::Rect{3, 2, 33, 27}},
      {"half colour, turned, framed within the common part",
       {IDM_MODE_HALF, IDC_ROTATE_CCW_LARGE, IDM_CROP_COMMON},
       draw::Rect{0, 0, 25, 20}},
      {"optimised, zoomed, framed", {IDM_MODE_OPTIMISED, IDC_ROTATE_CW_SMALL, IDM_ZOOM_IN, IDC_SHIFT_RIGHT_SMALL},
       draw::Rect{10, 5, 36, 29}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dlg.OnCommand(IDC_CREATE_3D);
    if (dlg.CropCommon()) dlg.OnCommand(IDM_CROP_COMMON);
    for (int id : c.commands) dlg.OnCommand(id);
    if (c.frame) dlg.ChooseSaveFrame(c.frame);

    std::vector<std::uint32_t> plain;
    const draw::Rect outline = DrawnOutline(&plain);
    ASSERT_FALSE(outline.IsEmpty());
    compose::Composition& composition = dlg.SyncedComposition();
    const compose::PaneRender parts = composition.RenderPane(Composite().Width(), Composite().Height());
    EXPECT_EQ(plain, PixelsOf(*parts.pixels));

    int w = 0, h = 0;
    const std::vector<std::uint32_t> saved = SaveWhole(w, h);
    EXPECT_EQ(outline.Width(), w);
    EXPECT_EQ(outline.Height(), h);
    // The outline's corner is the saved picture's origin in the 3D picture.
    const app::PicturePoint corner =
        app::PicturePointUnder(outline.left, outline.top, 1.0, composition.FullGeometry().placement);
    const draw::Rect inPicture{corner.x, corner.y, corner.x + w, corner.y + h};
    EXPECT_EQ(inPicture, composition.SavedRect());
    const draw::OwnedBitmap expected = composition.RenderFullRect(inPicture);
    ASSERT_TRUE(expected);
    std::vector<std::uint32_t> words = PixelsOf(*expected);
    for (std::uint32_t& word : words) word &= 0xFFFFFFu;
    EXPECT_EQ(saved, words);
  }
}

// Over an edge the pointer is a size arrow; dragging it moves that edge
// alone, kept inside the picture and no narrower than the least side; one
// drag is one step that undo takes back and redo brings again.
TEST_F(SaveFrameTest, DraggingAnEdgeMovesItAloneAsOneStep) {
  const draw::Rect pane = services.GetControlRect(IDC_COMPOSITE_PANE);
  dlg.OnMouseMove(pane.left + kW - 1, pane.top + 15);
  EXPECT_EQ(services.Pointer(), app::PointerShape::kSizeHorizontal);
  dlg.OnMouseMove(pane.left + 20, pane.top + 15);
  EXPECT_EQ(services.Pointer(), app::PointerShape::kMove);
  dlg.OnMouseMove(pane.left + kW + 20, pane.top + 15);
  EXPECT_EQ(services.Pointer(), app::PointerShape::kArrow);

  Drag(kW - 1, 15, kW - 11, 17);  // the right edge, 10 pixels in
  EXPECT_EQ(dlg.Alignment().crop, (draw::Rect{0, 0, kW - 10, kH}));
  EXPECT_EQ(DrawnOutline(), (draw::Rect{0, 0, kW - 10, kH}));
  Drag(0, 0, 5, 3);  // the top left corner
  EXPECT_EQ(dlg.Alignment().crop, (draw::Rect{5, 3, kW - 10, kH}));
  Drag(kW - 11, 10, 200, 10);  // beyond the picture: to its edge
  EXPECT_EQ(dlg.Alignment().crop, (draw::Rect{5, 3, kW, kH}));
  Drag(20, 10, 10, 10);  // the inside moves the frame whole, within the picture
  EXPECT_EQ(dlg.Alignment().crop, (draw::Rect{0, 3, kW - 5, kH}));
  Drag(0, 10, 100, 10);  // the left edge past the right one: the least side is left
  EXPECT_EQ(dlg.Alignment().crop, (draw::Rect{kW - 13, 3, kW - 5, kH}));

  dlg.OnCommand(ID_EDIT_UNDO);
  EXPECT_EQ(dlg.Alignment().crop, (draw::Rect{0, 3, kW - 5, kH}));
  for (int i = 0; i < 4; ++i) dlg.OnCommand(ID_EDIT_UNDO);
  EXPECT_EQ(dlg.Alignment().crop, std::nullopt);
  EXPECT_EQ(DrawnOutline(), (draw::Rect{0, 0, kW, kH}));
  dlg.OnCommand(ID_EDIT_REDO);
  EXPECT_EQ(DrawnOutline(), (draw::Rect{0, 0, kW - 10, kH}));

  dlg.OnCommand(IDM_RESET_SAVE_FRAME);
  EXPECT_EQ(dlg.Alignment().crop, std::nullopt);
  dlg.OnCommand(ID_EDIT_UNDO);
  EXPECT_EQ(dlg.Alignment().crop, (draw::Rect{0, 0, kW - 10, kH}));
}

// The frame chooses what a save keeps, not how the pictures lie: the
// depth line and a refusal under the button still describe them.
TEST_F(SaveFrameTest, ChoosingTheFrameKeepsTheLinesUnderTheButton) {
  const auto report = [&] { return services.ControlText(IDC_AUTO_ALIGN_REPORT); };
  auto found = std::make_shared<align::PairEstimate>();
  found->depthPercent = 2.0;
  auto refused = std::make_shared<align::PairEstimate>();
  refused->refusal = align::PairRefusal::TooFewFeatures;
  for (const auto& estimate : {found, refused}) {
    dlg.ApplyAutoAlignment(estimate);
    const std::string line = report();
    ASSERT_NE(line, "");
    Drag(kW - 1, 15, kW - 11, 15);
    ASSERT_NE(dlg.Alignment().crop, std::nullopt);
    EXPECT_EQ(report(), line);
    dlg.OnCommand(IDM_RESET_SAVE_FRAME);
    EXPECT_EQ(report(), line);
  }
}

// After the first picture moved left the saved picture's left part lies
// beyond the pane: its left edge is taken at the pane's border.
TEST_F(SaveFrameTest, AnEdgeBeyondThePaneIsTakenAtItsBorder) {
  for (int id : {IDC_SHIFT_LEFT_LARGE, IDC_SHIFT_LEFT_SMALL, IDC_SHIFT_LEFT_SMALL, IDC_SHIFT_LEFT_SMALL,
                 IDC_SHIFT_LEFT_SMALL}) {
    dlg.OnCommand(id);
  }
  Paint();
  EXPECT_EQ(dlg.SaveFrameOnPane(), (draw::Rect{-10, 0, kW - 10, kH}));
  Drag(1, 15, 6, 15);
  EXPECT_EQ(dlg.Alignment().crop, (draw::Rect{15, 0, kW, kH}));
}

// With the outline hidden nothing takes hold of it: the plain pointer,
// no frame chosen.
TEST_F(SaveFrameTest, HiddenOutlineTakesNoDrag) {
  dlg.OnCommand(IDM_VIEW_SAVE_FRAME);
  EXPECT_FALSE(dlg.SaveFrameShown());
  Drag(kW - 1, 15, kW - 11, 15);
  EXPECT_EQ(dlg.Alignment().crop, std::nullopt);
  EXPECT_EQ(services.Pointer(), app::PointerShape::kArrow);
  EXPECT_EQ(dlg.m_mouseX, 0);
}

// The loupe dims what the frame leaves out, and only with the outline shown.
TEST_F(SaveFrameTest, LoupeDimsWhatTheFrameLeavesOut) {
  dlg.ChooseSaveFrame(draw::Rect{10, 0, kW, kH});
  app::Loupe loupe;
  loupe.Toggle();
  const draw::Rect pane = services.GetControlRect(IDC_COMPOSITE_PANE);
  const draw::OwnedBitmap shown = loupe.Render(dlg, pane.left + 10, pane.top + 15);
  ASSERT_TRUE(shown);
  dlg.OnCommand(IDM_VIEW_SAVE_FRAME);
  const draw::OwnedBitmap plain = loupe.Render(dlg, pane.left + 10, pane.top + 15);
  ASSERT_TRUE(plain);
  // The loupe's centre is picture point (10, 15): the frame's left edge.
  const int c = app::Loupe::kSide / 2;
  EXPECT_EQ(testsupport::WordAt(*shown, c, c), testsupport::WordAt(*plain, c, c));
  EXPECT_EQ(testsupport::WordAt(*shown, c - 1, c) & 0xFFFFFFu,
            (testsupport::WordAt(*plain, c - 1, c) >> 1) & 0x7F7F7Fu);
}

}  // namespace
