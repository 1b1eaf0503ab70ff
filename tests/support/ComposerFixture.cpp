/*
 * Helpers and a gtest fixture that drive an app::CComposerDlg on HeadlessServices without a real
 * window. Pictures are built from a function of (x, y). PutPicture places them in a slot by
 * setting the dialog's members directly, as a successful load would. The window is opened or
 * resized by setting the services' client size first and then sending the dialog its size
 * notifications. CreateWith loads both slots, presses the create command and paints.
 */
#include "support/ComposerFixture.h"

#include <stdexcept>
#include <string>

#include "res/ResourceIds.h"

namespace testsupport {

draw::HBITMAP MakePicture(int width, int height, const std::function<std::uint32_t(int, int)>& word) {
  draw::HBITMAP picture = draw::CreateBitmap(width, height);
  std::uint32_t* pixels = picture->MutablePixels();
  for (int y = 0; y < height; ++y) {
    // The word function is called once per pixel, row by row, and fills the pixels in y * width +
    // x order.
    for (int x = 0; x < width; ++x) pixels[static_cast<std::size_t>(y) * width + x] = word(x, y);
  }
  return picture;
}

// Each channel wraps at 256. For example, (0, 0) gives blue 1, green 2, red 3, which is
// 0x00030201, and (1, 0) gives 0x00100708.
std::uint32_t PatternWord(int x, int y) {
  const std::uint32_t blue = (x * 7 + y * 3 + 1) & 0xFF;
  const std::uint32_t green = (x * 5 + y * 11 + 2) & 0xFF;
  const std::uint32_t red = (x * 13 + y * 17 + 3) & 0xFF;
  return blue | (green << 8) | (red << 16);
}

void PutPicture(app::CComposerDlg& dlg, Slot slot, draw::HBITMAP picture) {
  const bool first = slot == Slot::First;
  imaging::CPixelBitmap& original = first ? dlg.m_firstOriginal : dlg.m_secondOriginal;
  (first ? dlg.m_firstLoaded : dlg.m_secondLoaded) = 1;
  // The slot's previous picture is freed before the new one is attached.
  original.DeleteObject();
  original.Attach(picture);
  (first ? dlg.m_firstPreview : dlg.m_secondPreview).CopyFrom(&original);
  (first ? dlg.m_firstLayer : dlg.m_secondLayer).CopyFrom(&original);
  (first ? dlg.m_firstPaneDirty : dlg.m_secondPaneDirty) = 1;
  dlg.InvalidatePane(first ? res::IDC_FIRST_PANE : res::IDC_SECOND_PANE);
  // A composite that already exists is stale once a slot changes, so its pane is invalidated and
  // the created flag is cleared.
  if (dlg.m_created == 1) {
    dlg.InvalidatePane(res::IDC_COMPOSITE_PANE);
    dlg.m_created = 0;
  }
  (first ? dlg.m_firstRescale : dlg.m_secondRescale) = 1;
  // Called last, after every flag and copy of the slot is in place.
  dlg.StartAlignmentHistory();
}

void OpenWindow(app::HeadlessServices& services, app::CComposerDlg& dlg, int width, int height) {
  // The client size goes to the services before OnInitDialog so the dialog reads the right size.
  // Then a restored notification is sent, followed by a maximised one.
  services.SetClientSize(width, height);
  dlg.OnInitDialog();
  dlg.OnSize(app::kSizeRestored, width, height);
  dlg.OnSize(app::kSizeMaximized, width, height);
}

void ResizeWindow(app::HeadlessServices& services, app::CComposerDlg& dlg, int width, int height) {
  services.SetClientSize(width, height);
  dlg.OnSize(app::kSizeRestored, width, height);
}

void ComposerTest::OpenWindow(int width, int height) { testsupport::OpenWindow(services, dlg, width, height); }

void ComposerTest::Resize(int width, int height) { ResizeWindow(services, dlg, width, height); }

// Throws when the services hold no surface for that pane id.
draw::Bitmap& ComposerTest::Pane(int id) {
  draw::Bitmap* pane = services.GetPaneSurface(id);
  if (pane == nullptr) throw std::runtime_error("pane " + std::to_string(id) + " has no area");
  return *pane;
}

// Installs the first picture, then the second, then sends the create command and paints.
void ComposerTest::CreateWith(draw::HBITMAP first, draw::HBITMAP second) {
  PutPicture(dlg, Slot::First, first);
  PutPicture(dlg, Slot::Second, second);
  dlg.OnCommand(res::IDC_CREATE_3D);
  Paint();
}

}  // namespace testsupport
