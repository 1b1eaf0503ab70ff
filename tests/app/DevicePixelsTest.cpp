// The panes on a scaled screen: their pixels are the screen's device
// pixels, while every position the composer keeps stays logical.
#include <gtest/gtest.h>

#include <string>

#include "app/Loupe.h"
#include "compose/Composition.h"
#include "support/ComposerFixture.h"
#include "support/PictureFixtures.h"
#include "support/TempFolder.h"
#include "res/ResourceIds.h"

namespace {

using testsupport::MakePicture;

constexpr int kPicW = 1600, kPicH = 1200;

std::uint32_t FirstWord(int x, int y) { return testsupport::PatternWord(x, y); }
std::uint32_t SecondWord(int x, int y) { return testsupport::PatternWord(3 * x + 1, 2 * y + 5); }

// A window on a screen of the given scale, 3D picture made from pictures
// larger than its panes at either scale, shifted and turned.
struct ScaledWindow {
  explicit ScaledWindow(double ratio) {
    services.SetDevicePixelRatio(ratio);
    testsupport::OpenWindow(services, dlg, 480, 360);
    dlg.OnPaint();
    testsupport::PutPicture(dlg, testsupport::Slot::First, MakePicture(kPicW, kPicH, FirstWord));
    testsupport::PutPicture(dlg, testsupport::Slot::Second, MakePicture(kPicW, kPicH, SecondWord));
    dlg.OnCommand(res::IDC_CREATE_3D);
    dlg.OnCommand(res::IDC_SHIFT_RIGHT_LARGE);
    dlg.OnCommand(res::IDC_ROTATE_CW_SMALL);
    dlg.OnPaint();
  }
  draw::Rect PaneRect(int id) { return services.GetControlRect(id); }
  draw::Bitmap& Pane(int id) { return *services.GetPaneSurface(id); }

  app::HeadlessServices services;
  app::CComposerDlg dlg{services};
};

TEST(DevicePixelsTest, PanesHoldDevicePixelsComposedForThem) {
  for (const int ratio : {1, 2}) {
    SCOPED_TRACE(ratio);
    ScaledWindow window(ratio);
    const draw::Rect rect = window.PaneRect(res::IDC_COMPOSITE_PANE);
    const draw::Bitmap& pane = window.Pane(res::IDC_COMPOSITE_PANE);
    ASSERT_EQ(pane.Width(), rect.Width() * ratio);
    ASSERT_EQ(pane.Height(), rect.Height() * ratio);

    // The composition's own pane of that many pixels, byte for byte.
    compose::Composition reference;
    reference.SetPicture(compose::Composition::kFirst, draw::OwnedBitmap(MakePicture(kPicW, kPicH, FirstWord)));
    reference.SetPicture(compose::Composition::kSecond, draw::OwnedBitmap(MakePicture(kPicW, kPicH, SecondWord)));
    reference.SetAlignment(app::AlignmentOf(window.dlg));
    const compose::PaneRender expected = reference.RenderPane(pane.Width(), pane.Height());
    ASSERT_NE(expected.pixels, nullptr);
    for (int y = 0; y < pane.Height(); ++y)
      for (int x = 0; x < pane.Width(); ++x)
        ASSERT_EQ(pane.Row(y)[x], expected.pixels->Row(y)[x]) << x << "," << y;
    // The marked corners stay logical: the scale they are converted with is
    // the logical one.
    EXPECT_EQ(window.dlg.compositeRecord().screenScale, expected.scale / ratio);

    // The previews are fitted into their panes' device pixels: at scale 2
    // they have detail no 2 x 2 block repeats.
    for (const int id : {res::IDC_FIRST_PANE, res::IDC_SECOND_PANE}) {
      const draw::Rect previewRect = window.PaneRect(id);
      const draw::Bitmap& preview = window.Pane(id);
      ASSERT_EQ(preview.Width(), previewRect.Width() * ratio);
      ASSERT_EQ(preview.Height(), previewRect.Height() * ratio);
      int detailed = 0;
      for (int y = 2; y + 1 < preview.Height() - 2; y += 2)
        for (int x = 2; x + 1 < preview.Width() - 2; x += 2) {
          const std::uint32_t w = preview.Row(y)[x];
          detailed += preview.Row(y)[x + 1] != w || preview.Row(y + 1)[x] != w || preview.Row(y + 1)[x + 1] != w;
        }
      EXPECT_GT(detailed, 0) << id;
    }
  }
}

// What the user marked and what the loupe shows are the same picture pixels
// at either scale; the loupe keeps its size on screen, so at scale 2 it has
// twice the device pixels each way and shows twice the picture around the
// same point.
TEST(DevicePixelsTest, MarkedRectangleAndLoupeMeetTheSamePicturePixelsAtEitherScale) {
  fixtures::TempFolder folder;
  std::string saved[2];
  draw::OwnedBitmap loupes[2];
  for (const int ratio : {1, 2}) {
    SCOPED_TRACE(ratio);
    ScaledWindow window(ratio);
    const draw::Rect pane = window.PaneRect(res::IDC_COMPOSITE_PANE);
    window.services.QueueDialogPress(res::IDC_SAVEWHOLE_MARK);
    window.dlg.OnCommand(res::IDC_SAVE_3D);
    window.dlg.OnMouseMove(pane.left + 37, pane.top + 25);
    window.dlg.OnLButtonDown(0, 0);
    window.dlg.OnMouseMove(pane.left + 181, pane.top + 140);
    saved[ratio - 1] = folder / ("region" + std::to_string(ratio) + ".bmp");
    window.services.QueueFileAnswer(true, saved[ratio - 1]);
    window.dlg.OnLButtonDown(0, 0);
    window.dlg.OnPaint();

    app::Loupe loupe;
    loupe.Toggle();
    loupes[ratio - 1] = loupe.Render(window.dlg, pane.left + 120, pane.top + 90);
    ASSERT_NE(loupes[ratio - 1], nullptr);
    EXPECT_EQ(loupes[ratio - 1]->Width(), app::Loupe::kSide * ratio);
    EXPECT_EQ(loupes[ratio - 1]->Height(), app::Loupe::kSide * ratio);
  }
  const fixtures::Bytes atOne = fixtures::ReadAll(saved[0]);
  ASSERT_GT(atOne.size(), 1000u);
  EXPECT_EQ(fixtures::ReadAll(saved[1]), atOne);

  const int inset = app::Loupe::kSide / 2;
  for (int y = 0; y < app::Loupe::kSide; ++y)
    for (int x = 0; x < app::Loupe::kSide; ++x)
      ASSERT_EQ(loupes[1]->Row(y + inset)[x + inset], loupes[0]->Row(y)[x]) << x << "," << y;
}

}  // namespace
