/*
 * Checks that keeping layer stages between paints gives exactly what rebuilding every pass gives.
 * Two composers, each on its own headless services, run the same list of steps; one has its stage
 * cache disabled. After each step their first and second layers must match pixel for pixel. After
 * the paint that follows, the layers must match again, along with the composite record's scales,
 * layer growth and placement, and the composite pane's pixels. A second test checks that a turn
 * reuses the second layer's pixels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>

#include "res/ResourceIds.h"
#include "support/ComposerFixture.h"

namespace {

using testsupport::MakePicture;
using testsupport::PatternWord;
using testsupport::PutPicture;
using testsupport::Slot;

// Further patterns made from PatternWord by offsetting or scaling the coordinates, so a replaced
// picture differs from the one it replaces.
std::uint32_t OtherWord(int x, int y) { return PatternWord(x + 31, y + 17); }
std::uint32_t ThirdWord(int x, int y) { return PatternWord(2 * x + 5, y + 90); }

// A composer with its own services, so the two composers being compared share no state.
struct Composer {
  app::HeadlessServices services;
  app::CComposerDlg dlg{services};
  // Do lets one step act on either composer.
  void Do(const std::function<void(Composer&)>& work) { work(*this); }
};

struct Step {
  const char* name;
  std::function<void(Composer&)> act;
};

void Command(Composer& c, int id) { c.dlg.OnCommand(id); }

// The first picture's zoom, keystone and fraction of a pixel set as the
// alignment sets them.
void Warp(Composer& c, double zoom, double keystoneV, double keystoneH, double offsetY = 0.0) {
  c.dlg.m_zoom = zoom;
  c.dlg.m_keystoneV = keystoneV;
  c.dlg.m_keystoneH = keystoneH;
  c.dlg.m_offsetY = offsetY;
  // All three dirty flags are raised, so the next paint redoes the composite, the placement and
  // the layers for the changed warp.
  c.dlg.m_compositeDirty = c.dlg.m_placementDirty = c.dlg.m_layersDirty = 1;
}

void Load(Composer& c, Slot slot, int w, int h, std::uint32_t (*word)(int, int)) {
  PutPicture(c.dlg, slot, MakePicture(w, h, word));
}

// Packs the record's two scales, the layer growth and the four placement coordinates into one
// array, so the two composers compare in a single expectation.
std::array<double, 8> ComposerValues(const app::CComposerDlg& dlg) {
  const compose::CompositeRecord& r = dlg.compositeRecord();
  return {r.compositeScale,        r.screenScale,           double(r.layerGrowX),    double(r.layerGrowY),
          double(r.placement.destX), double(r.placement.destY), double(r.placement.srcX), double(r.placement.srcY)};
}

void ExpectSamePicture(const imaging::CPixelBitmap& kept, const imaging::CPixelBitmap& rebuilt,
                       const std::string& what) {
  // Both pictures must be empty or both present. When both are empty they count as the same.
  ASSERT_EQ(kept.m_hObject == nullptr, rebuilt.m_hObject == nullptr) << what;
  if (kept.m_hObject == nullptr) return;
  const draw::Bitmap& a = *kept.m_hObject;
  const draw::Bitmap& b = *rebuilt.m_hObject;
  ASSERT_EQ(a.Width(), b.Width()) << what;
  ASSERT_EQ(a.Height(), b.Height()) << what;
  // Compares every pixel word once the sizes are known to match.
  EXPECT_TRUE(std::equal(a.Pixels(), a.Pixels() + a.PixelCount(), b.Pixels())) << what;
}

void ExpectSameLayers(const Composer& kept, const Composer& rebuilt, const std::string& when) {
  ExpectSamePicture(kept.dlg.m_firstLayer, rebuilt.dlg.m_firstLayer, "first layer " + when);
  ExpectSamePicture(kept.dlg.m_secondLayer, rebuilt.dlg.m_secondLayer, "second layer " + when);
}

// One composer keeps its layer stages from paint to paint (and runs a grey
// pass together with the next), the other runs every pass of the pipeline on
// its own:
// after every command both must show and save exactly the same, however the
// commands mix turns, check boxes, window sizes, saves and new or rewritten
// pictures.
TEST(LayerStages, KeptStagesGiveWhatAFullRebuildGives) {
  Composer kept, rebuilt;
  // Disabling the cache makes this composer run every pass on each paint.
  rebuilt.dlg.layerStages().SetEnabled(false);
  // A 300 x 299 composite pane: the first pictures are reduced to 2/3.
  for (Composer* c : {&kept, &rebuilt}) {
    c->Do([](Composer& self) { testsupport::OpenWindow(self.services, self.dlg, 400, 300); });
  }

  const Step steps[] = {
      {"create",
       [](Composer& c) {
         // Both pictures are larger than the pane, so they go through the reduction; 450 wide
         // times 2/3 gives 300.
         Load(c, Slot::First, 450, 380, PatternWord);
         Load(c, Slot::Second, 420, 400, OtherWord);
         Command(c, res::IDC_CREATE_3D);
       }},
      {"turn", [](Composer& c) { Command(c, res::IDC_ROTATE_CW_SMALL); }},
      {"large turn", [](Composer& c) { Command(c, res::IDC_ROTATE_CW_LARGE); }},
      {"zoom", [](Composer& c) { Warp(c, 101.5, 0.0, 0.0); }},
      {"keystone", [](Composer& c) { Warp(c, 101.5, 2.0, -1.0); }},
      // Only the fraction of a pixel changes: a stage kept under the old
      // one must not come back.
      {"offset down", [](Composer& c) { Warp(c, 101.5, 2.0, -1.0, 0.45); }},
      {"offset up", [](Composer& c) { Warp(c, 101.5, 2.0, -1.0, -0.4); }},
      {"offset gone", [](Composer& c) { Warp(c, 101.5, 2.0, -1.0); }},
      {"save warped", [](Composer& c) { c.dlg.SaveComposite(0); }},
      {"neutral again", [](Composer& c) { Warp(c, 100.0, 0.0, 0.0); }},
      {"swap", [](Composer& c) { Command(c, res::IDC_SWAP); }},
      {"black and white", [](Composer& c) { Command(c, res::IDC_BLACK_WHITE); }},
      {"save in black and white", [](Composer& c) { c.dlg.SaveComposite(0); }},
      {"turn back", [](Composer& c) { Command(c, res::IDC_ROTATE_CCW_SMALL); }},
      {"colour again", [](Composer& c) { Command(c, res::IDC_BLACK_WHITE); }},
      {"swap back", [](Composer& c) { Command(c, res::IDC_SWAP); }},
      {"shifts",
       [](Composer& c) {
         Command(c, res::IDC_SHIFT_RIGHT_SMALL);
         Command(c, res::IDC_SHIFT_UP_LARGE);
       }},
      {"wider window", [](Composer& c) { testsupport::ResizeWindow(c.services, c.dlg, 480, 300); }},
      {"window as before", [](Composer& c) { testsupport::ResizeWindow(c.services, c.dlg, 400, 300); }},
      {"save", [](Composer& c) { c.dlg.SaveComposite(0); }},
      {"turn after the save", [](Composer& c) { Command(c, res::IDC_ROTATE_CCW_LARGE); }},
      {"save a rectangle",
       [](Composer& c) {
         // The corners mark (20,30) to (200,150). This save passes 1, where the whole-picture
         // saves pass 0.
         c.dlg.m_corner1X = 20;
         c.dlg.m_corner1Y = 30;
         c.dlg.m_corner2X = 200;
         c.dlg.m_corner2Y = 150;
         c.dlg.SaveComposite(1);
       }},
      {"new first picture of the same size",
       [](Composer& c) {
         // The same size as before with new pixels, so a stage matched by size alone would show
         // the old picture.
         Load(c, Slot::First, 450, 380, ThirdWord);
         Command(c, res::IDC_CREATE_3D);
       }},
      {"first picture rewritten in place",
       [](Composer& c) {
         // Overwrites the top 60 rows of the same bitmap in place. The handle stays the same while
         // the pixels change.
         std::uint32_t* pixels = c.dlg.m_firstOriginal.m_hObject->MutablePixels();
         std::fill(pixels, pixels + 450 * 60, 0x00ABCDEFu);
         Command(c, res::IDC_CREATE_3D);
       }},
      {"small first picture, not reduced",
       [](Composer& c) {
         // 200 x 150 fits inside the 300 x 299 pane, so this picture is not reduced.
         Load(c, Slot::First, 200, 150, ThirdWord);
         Command(c, res::IDC_CREATE_3D);
         Command(c, res::IDC_ROTATE_CW_SMALL);
       }},
      {"black and white without a shrink", [](Composer& c) { Command(c, res::IDC_BLACK_WHITE); }},
      {"swap without a shrink", [](Composer& c) { Command(c, res::IDC_SWAP); }},
      {"save in black and white, swapped", [](Composer& c) { c.dlg.SaveComposite(0); }},
      {"first picture too narrow to reduce",
       [](Composer& c) {
         // A picture one pixel wide, which the step name calls too narrow to reduce; 1 times 2/3
         // truncates to 0.
         Load(c, Slot::First, 1, 400, PatternWord);
         Command(c, res::IDC_CREATE_3D);
         Command(c, res::IDC_ROTATE_CW_LARGE);
       }},
  };

  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    // Each step runs on both composers before anything is compared.
    kept.Do(step.act);
    rebuilt.Do(step.act);
    // A save leaves its picture in the layers until the next paint.
    ExpectSameLayers(kept, rebuilt, std::string("after ") + step.name);

    // Painting runs the pipeline, and this is where the kept composer may reuse stages.
    kept.Do([](Composer& c) { c.dlg.OnPaint(); });
    rebuilt.Do([](Composer& c) { c.dlg.OnPaint(); });
    ExpectSameLayers(kept, rebuilt, std::string("painted after ") + step.name);
    EXPECT_EQ(ComposerValues(kept.dlg), ComposerValues(rebuilt.dlg));
    const draw::Bitmap* a = kept.services.GetPaneSurface(res::IDC_COMPOSITE_PANE);
    const draw::Bitmap* b = rebuilt.services.GetPaneSurface(res::IDC_COMPOSITE_PANE);
    ASSERT_TRUE(a != nullptr && b != nullptr);
    // The pane surfaces are compared word by word over the kept composer's pixel count.
    EXPECT_TRUE(std::equal(a->Pixels(), a->Pixels() + a->PixelCount(), b->Pixels()));
  }
  // The kept composer must really hold stages, or every comparison above would only compare two
  // full rebuilds.
  EXPECT_GT(kept.dlg.layerStages().StageCount(), 0u);
}

// What a turn spares: the second layer is the kept one, not a single pass
// made anew (it still shares its pixels with the layer shown before).
TEST(LayerStages, ATurnLeavesTheSecondLayerAsItWas) {
  Composer c;
  testsupport::OpenWindow(c.services, c.dlg, 400, 300);
  Load(c, Slot::First, 450, 380, PatternWord);
  Load(c, Slot::Second, 420, 400, OtherWord);
  Command(c, res::IDC_CREATE_3D);
  c.dlg.OnPaint();
  // The copy taken before the turn is checked against the new second layer with SharesPixelsWith
  // and freed at the end.
  draw::HBITMAP before = draw::CloneBitmap(c.dlg.m_secondLayer.m_hObject);
  Command(c, res::IDC_ROTATE_CW_SMALL);
  c.dlg.OnPaint();
  EXPECT_TRUE(c.dlg.m_secondLayer.m_hObject->SharesPixelsWith(*before));
  draw::DeleteBitmap(before);
}

}  // namespace
