/*
 * Checks the anaglyph composite: the first picture's red channel placed at the scaled shift, the
 * second picture's cyan ORed in at the origin, and a black frame drawn on top. Commands only set
 * dirty flags; the layers are rebuilt or moved at the next Paint. A marker word written into pixel
 * 0 of each layer shows whether a paint kept a layer or rebuilt it. Further cases cover how the
 * first picture's size sets the scale and how shift, scale and layer growth give the placement.
 */
#include <gtest/gtest.h>

#include <functional>

#include "draw/Color.h"
#include "res/ResourceIds.h"
#include "support/ComposerFixture.h"

namespace {

using testsupport::ComposerTest;
using testsupport::MakePicture;
using testsupport::PatternWord;
using testsupport::WordAt;

// The word expected wherever neither picture covers the pane.
constexpr std::uint32_t kBackground = draw::PixelWordOf(draw::kDialogFaceColor);
// A fourth byte no pipeline run produces from these pictures: a layer that
// still carries it was not rebuilt.
constexpr std::uint32_t kMarker = 0x7F123456u;

// Keeps only the red byte of a word.
std::uint32_t RedOf(std::uint32_t w) { return w & 0x00FF0000u; }
// Keeps the green and blue bytes, which make up the cyan part.
std::uint32_t CyanOf(std::uint32_t w) { return w & 0x0000FFFFu; }
// Weights red, green and blue 3 : 6 : 1, using integer division by ten. For 0x808080 this gives
// (384 + 768 + 128) / 10 = 128.
std::uint32_t GreyOf(std::uint32_t w) {
  return (3 * ((w >> 16) & 0xFF) + 6 * ((w >> 8) & 0xFF) + (w & 0xFF)) / 10;
}
// The second picture's pattern, told apart from the first's.
std::uint32_t OtherWord(int x, int y) { return PatternWord(x + 31, y + 17); }

// True for the outermost row or column, where the frame is drawn.
bool OnRing(const draw::Bitmap& b, int x, int y) {
  return x == 0 || y == 0 || x == b.Width() - 1 || y == b.Height() - 1;
}

class AnaglyphTest : public ComposerTest {
 protected:
  // A 300 x 299 composite pane: pictures up to that size are not reduced.
  void SetUp() override {
    ComposerTest::SetUp();
    OpenWindow(400, 300);
  }
  // Both pictures fit the 300 x 299 pane, so the scale is 1 and the layer pixels match the pattern
  // one to one.
  void CreateDefault() {
    CreateWith(MakePicture(120, 80, PatternWord), MakePicture(100, 90, OtherWord));
  }
  // Overwrites pixel 0 of both layers. Only a rebuild clears it again.
  void MarkLayers() {
    dlg.m_firstLayer.m_hObject->MutablePixels()[0] = kMarker;
    dlg.m_secondLayer.m_hObject->MutablePixels()[0] = kMarker;
  }
  bool FirstLayerMarked() { return WordAt(*dlg.m_firstLayer.m_hObject, 0, 0) == kMarker; }
  bool SecondLayerMarked() { return WordAt(*dlg.m_secondLayer.m_hObject, 0, 0) == kMarker; }
};

// The composite pane, computed from the pictures alone: background, the
// first picture's red moved by the shift, the second picture's cyan ORed at
// the origin, the frame on top.
void ExpectComposite(const draw::Bitmap& pane, int shiftX, int shiftY) {
  // The order matters: red replaces the background, cyan is ORed over either of them, and the
  // frame ring overrides everything with 0.
  for (int y = 0; y < pane.Height(); ++y) {
    for (int x = 0; x < pane.Width(); ++x) {
      std::uint32_t expected = kBackground;
      const int fx = x - shiftX, fy = y - shiftY;
      if (fx >= 0 && fx < 120 && fy >= 0 && fy < 80) expected = RedOf(PatternWord(fx, fy));
      if (x < 100 && y < 90) expected |= CyanOf(OtherWord(x, y));
      if (OnRing(pane, x, y)) expected = 0;
      ASSERT_EQ(WordAt(pane, x, y), expected) << "pane pixel " << x << "," << y;
    }
  }
}

struct ShiftCase {
  int x, y;
};

class CompositeTest : public AnaglyphTest, public ::testing::WithParamInterface<ShiftCase> {};

// For a non-zero shift, the field is set one short and the last step comes from the small right
// command, so the real command path marks the placement dirty before the paint.
TEST_P(CompositeTest, PaneShowsTheFirstLayerAtItsPlacementOredWithTheSecond) {
  CreateDefault();
  const ShiftCase shift = GetParam();
  if (shift.x != 0 || shift.y != 0) {
    dlg.m_shiftX = shift.x - 1;
    dlg.m_shiftY = shift.y;
    dlg.OnCommand(res::IDC_SHIFT_RIGHT_SMALL);
    Paint();
  }
  ExpectComposite(Pane(res::IDC_COMPOSITE_PANE), shift.x, shift.y);
  // A paint that finishes its work leaves all three flags cleared.
  EXPECT_EQ(dlg.m_placementDirty + dlg.m_layersDirty + dlg.m_compositeDirty, 0);
}

// Shifts of 250,260 and -400,0 push the first picture partly or wholly off the pane.
INSTANTIATE_TEST_SUITE_P(Shifts, CompositeTest,
                         ::testing::Values(ShiftCase{0, 0}, ShiftCase{7, -3}, ShiftCase{-13, 4},
                                           ShiftCase{250, 260}, ShiftCase{-400, 0}));

// Three small right steps and one small down step only move the placement: both markers survive,
// and the destination becomes (3, 1).
TEST_F(AnaglyphTest, ShiftReplacesTheFirstLayerWithoutRebuildingEither) {
  CreateDefault();
  MarkLayers();
  for (int i = 0; i < 3; ++i) dlg.OnCommand(res::IDC_SHIFT_RIGHT_SMALL);
  dlg.OnCommand(res::IDC_SHIFT_DOWN_SMALL);
  Paint();
  EXPECT_TRUE(FirstLayerMarked());
  EXPECT_TRUE(SecondLayerMarked());
  EXPECT_EQ(dlg.compositeRecord().placement.destX, 3);
  EXPECT_EQ(dlg.compositeRecord().placement.destY, 1);
  // The marked pixel moved with the layer.
  EXPECT_EQ(WordAt(Pane(res::IDC_COMPOSITE_PANE), 3, 1), kMarker | CyanOf(OtherWord(3, 1)));
}

// A named action that must leave both layers to be rebuilt.
struct RebuildCase {
  const char* name;
  std::function<void(AnaglyphTest&, app::CComposerDlg&)> action;
};

// Lets gtest print the case by its name.
void PrintTo(const RebuildCase& c, std::ostream* os) { *os << c.name; }

// Makes the fixture's Resize public so the Resize lambda can call it through the base reference.
class RebuildTest : public AnaglyphTest, public ::testing::WithParamInterface<RebuildCase> {
 public:
  void Resize(int w, int h) { AnaglyphTest::Resize(w, h); }
};

// The marker still in place before the paint shows that the action itself rebuilt nothing.
TEST_P(RebuildTest, RebuildsBothLayersAtTheNextPaint) {
  CreateDefault();
  MarkLayers();
  GetParam().action(*this, dlg);
  // Nothing happens before the paint.
  EXPECT_TRUE(FirstLayerMarked());
  Paint();
  EXPECT_FALSE(FirstLayerMarked());
  EXPECT_FALSE(SecondLayerMarked());
  EXPECT_EQ(dlg.m_applyRotate, 0);
  EXPECT_EQ(dlg.m_rotateSmooth, 0);  // nearest pixel on screen
}

// The Resize case widens the window from 400 to 410, which changes the pane width from 300 to 307.
INSTANTIATE_TEST_SUITE_P(
    Commands, RebuildTest,
    ::testing::Values(
        RebuildCase{"Turn", [](AnaglyphTest&, app::CComposerDlg& d) { d.OnCommand(res::IDC_ROTATE_CW_SMALL); }},
        RebuildCase{"Swap", [](AnaglyphTest&, app::CComposerDlg& d) { d.OnCommand(res::IDC_SWAP); }},
        RebuildCase{"BlackWhite", [](AnaglyphTest&, app::CComposerDlg& d) { d.OnCommand(res::IDC_BLACK_WHITE); }},
        RebuildCase{"Create", [](AnaglyphTest&, app::CComposerDlg& d) { d.OnCommand(res::IDC_CREATE_3D); }},
        RebuildCase{"Resize",
                    [](AnaglyphTest& t, app::CComposerDlg&) { static_cast<RebuildTest&>(t).Resize(410, 300); }}),
    [](const ::testing::TestParamInfo<RebuildCase>& info) { return std::string(info.param.name); });

// A large clockwise turn of 3 degrees enlarges the layer. The growth is the layer size less the
// picture size, and half of it is taken off the source so the turned picture stays centred.
TEST_F(AnaglyphTest, TurnGrowsTheLayerAndKeepsItCentred) {
  CreateDefault();
  dlg.OnCommand(res::IDC_ROTATE_CW_LARGE);
  Paint();
  const draw::Bitmap& layer = *dlg.m_firstLayer.m_hObject;
  EXPECT_GT(layer.Width(), 120);
  EXPECT_EQ(dlg.compositeRecord().layerGrowX, layer.Width() - 120);
  EXPECT_EQ(dlg.compositeRecord().layerGrowY, layer.Height() - 80);
  EXPECT_EQ(dlg.compositeRecord().placement.srcX, dlg.compositeRecord().layerGrowX / 2);
  EXPECT_EQ(dlg.compositeRecord().placement.srcY, dlg.compositeRecord().layerGrowY / 2);
}

// Swap gives the first picture the cyan channels and the second the red; a second swap restores
// the first picture to red.
TEST_F(AnaglyphTest, SwapMakesTheFirstLayerCyanAndTickingAgainRestoresIt) {
  CreateDefault();
  const draw::Bitmap& first = *dlg.m_firstLayer.m_hObject;
  EXPECT_EQ(WordAt(first, 10, 10), RedOf(PatternWord(10, 10)));
  EXPECT_EQ(WordAt(*dlg.m_secondLayer.m_hObject, 10, 10), CyanOf(OtherWord(10, 10)));
  dlg.OnCommand(res::IDC_SWAP);
  Paint();
  for (int y = 0; y < 80; ++y) {
    for (int x = 0; x < 120; ++x) {
      ASSERT_EQ(WordAt(*dlg.m_firstLayer.m_hObject, x, y), CyanOf(PatternWord(x, y)));
    }
  }
  EXPECT_EQ(WordAt(*dlg.m_secondLayer.m_hObject, 10, 10), RedOf(OtherWord(10, 10)));
  dlg.OnCommand(res::IDC_SWAP);
  Paint();
  EXPECT_EQ(WordAt(*dlg.m_firstLayer.m_hObject, 10, 10), RedOf(PatternWord(10, 10)));
}

// Grey is ticked before create, so the first layer's red byte holds the grey level. The second
// layer's green and blue bytes both hold its own grey level g. Only every fifth column of every
// seventh row is sampled.
TEST_F(AnaglyphTest, BlackAndWhiteGreysBeforeColouring) {
  dlg.OnCommand(res::IDC_BLACK_WHITE);
  CreateDefault();
  for (int y = 0; y < 80; y += 7) {
    for (int x = 0; x < 120; x += 5) {
      ASSERT_EQ(WordAt(*dlg.m_firstLayer.m_hObject, x, y), GreyOf(PatternWord(x, y)) << 16);
    }
  }
  const std::uint32_t g = GreyOf(OtherWord(4, 9));
  EXPECT_EQ(WordAt(*dlg.m_secondLayer.m_hObject, 4, 9), g | (g << 8));
}

// The layer sizes expected for each picture at that scale.
struct FitCase {
  int clientW, clientH;  // gives the composite pane (clientW * 3 / 4) x (clientH - 1)
  int firstW, firstH, secondW, secondH;
  double scale;
  int layerW, layerH, secondLayerW, secondLayerH;
};

class FitTest : public ComposerTest, public ::testing::WithParamInterface<FitCase> {};

// The scale comes from the first picture against the pane, and the second picture is resized by
// the same factor. For a 90 x 60 pane and a 160 x 120 first picture, 60 / 120 = 0.5 is below 90 /
// 160, so the layers are 80 x 60 and 40 x 20.
TEST_P(FitTest, TheFirstPictureAloneDecidesTheScale) {
  const FitCase c = GetParam();
  OpenWindow(c.clientW, c.clientH);
  CreateWith(MakePicture(c.firstW, c.firstH, PatternWord), MakePicture(c.secondW, c.secondH, OtherWord));
  EXPECT_EQ(dlg.compositeRecord().compositeScale, c.scale);
  EXPECT_EQ(dlg.compositeRecord().screenScale, c.scale);
  EXPECT_EQ(dlg.m_scale, c.scale);
  EXPECT_EQ(dlg.m_firstLayer.m_hObject->Width(), c.layerW);
  EXPECT_EQ(dlg.m_firstLayer.m_hObject->Height(), c.layerH);
  EXPECT_EQ(dlg.m_secondLayer.m_hObject->Width(), c.secondLayerW);
  EXPECT_EQ(dlg.m_secondLayer.m_hObject->Height(), c.secondLayerH);
}

INSTANTIATE_TEST_SUITE_P(
    Panes, FitTest,
    ::testing::Values(
        // Pane 90 x 60: 60 / 120 is below 90 / 160; the small second picture
        // is reduced all the same.
        FitCase{120, 61, 160, 120, 80, 40, 0.5, 80, 60, 40, 20},
        // Pane 80 x 60: the width decides, though the picture is not taller.
        FitCase{107, 61, 100, 40, 100, 40, 0.8, 80, 32, 80, 32},
        // A first picture as large as the pane is not reduced, nor is a
        // second one twice as large.
        FitCase{120, 61, 90, 60, 180, 120, 1.0, 90, 60, 180, 120}));

// Inputs (scale, growth, shift) and the expected destination and source offsets.
struct PlacementCase {
  double scale;
  int growX, growY, shiftX, shiftY;
  int destX, srcX, destY, srcY;
};

class PlacementTest : public AnaglyphTest, public ::testing::WithParamInterface<PlacementCase> {};

// The offset is the shift times the scale, cut toward zero, less half the growth. A positive
// offset goes to dest and a negative one, as its size, to src. At scale 0.5, a shift of 7 gives
// 3.5, so destX is 3, and -3 gives -1.5, so srcY is 1. A growth of 7 at scale 1 gives srcX 3, and
// a growth of -1 gives 0.
TEST_P(PlacementTest, ShiftTimesScaleLessHalfTheGrowth) {
  CreateDefault();
  const PlacementCase c = GetParam();
  dlg.compositeRecord().compositeScale = c.scale;
  dlg.compositeRecord().layerGrowX = c.growX;
  dlg.compositeRecord().layerGrowY = c.growY;
  dlg.m_shiftX = c.shiftX;
  dlg.m_shiftY = c.shiftY;
  dlg.m_placementDirty = 1;  // as a shift leaves it: layers kept
  dlg.m_compositeDirty = 1;
  Paint();
  EXPECT_EQ(dlg.compositeRecord().placement.destX, c.destX);
  EXPECT_EQ(dlg.compositeRecord().placement.srcX, c.srcX);
  EXPECT_EQ(dlg.compositeRecord().placement.destY, c.destY);
  EXPECT_EQ(dlg.compositeRecord().placement.srcY, c.srcY);
  // The screen scale follows whatever composite scale the record held.
  EXPECT_EQ(dlg.compositeRecord().screenScale, c.scale);
}

INSTANTIATE_TEST_SUITE_P(Examples, PlacementTest,
                         ::testing::Values(PlacementCase{0.5, 0, 0, 7, -3, 3, 0, 0, 1},
                                           PlacementCase{1.0, 7, 0, 0, 0, 0, 3, 0, 0},
                                           PlacementCase{1.0, -1, -1, 0, 0, 0, 0, 0, 0},
                                           PlacementCase{0.4, 0, 0, 1, 0, 0, 0, 0, 0},
                                           PlacementCase{0.4, 0, 5, 3, 0, 1, 0, 0, 2}));

// With m_created at 0, only the composite flag is cleared. The layer flags and the placement, 99
// here, stay as they were, and inside the frame the fill is untouched.
TEST_F(AnaglyphTest, WithoutA3DPictureOnlyTheFrameIsDrawnAndTheLayerFlagsStay) {
  CreateDefault();
  dlg.m_created = 0;
  dlg.m_placementDirty = dlg.m_layersDirty = dlg.m_compositeDirty = 1;
  dlg.compositeRecord().placement.destX = 99;
  draw::Bitmap& pane = Pane(res::IDC_COMPOSITE_PANE);
  draw::FillSolidRect(pane, draw::Rect{0, 0, pane.Width(), pane.Height()}, 0x00ABCDEF);
  dlg.ComposeAnaglyph(true);
  EXPECT_EQ(dlg.m_compositeDirty, 0);
  EXPECT_EQ(dlg.m_placementDirty, 1);
  EXPECT_EQ(dlg.m_layersDirty, 1);
  EXPECT_EQ(dlg.compositeRecord().placement.destX, 99);
  EXPECT_EQ(draw::GetPixel(pane, 0, 5), 0u);
  EXPECT_EQ(draw::GetPixel(pane, 5, 5), 0x00ABCDEFu);
}

// The 6 x 4 white bitmap gets the frame rectangle {1, 0, 5, 4}. Columns 1 and 4 and rows 0 and 3
// within x 1 to 4 turn black. Column 5 stays white, so the right and bottom edges are exclusive.
TEST_F(AnaglyphTest, FrameSetsExactlyTheOutermostRing) {
  draw::HBITMAP b = draw::CreateBitmap(6, 4, draw::Fill::Undefined);
  draw::FillSolidRect(*b, draw::Rect{0, 0, 6, 4}, 0xFFFFFF);
  draw::Surface surface(*b);
  dlg.DrawPaneFrame(surface, draw::Rect{1, 0, 5, 4});
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 6; ++x) {
      const bool ring = (x == 1 || x == 4 || y == 0 || y == 3) && x >= 1 && x <= 4;
      EXPECT_EQ(draw::GetPixel(*b, x, y), ring ? 0u : 0xFFFFFFu) << x << "," << y;
    }
  }
  draw::DeleteBitmap(b);
}

}  // namespace
