#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "app/ComposerDlg.h"
#include "support/HeadlessServices.h"
#include "draw/Bitmap.h"

namespace testsupport {

// A picture whose pixel (x, y) holds the word word(x, y) (bytes blue,
// green, red, fourth from the low end).
draw::HBITMAP MakePicture(int width, int height, const std::function<std::uint32_t(int, int)>& word);

// A word that differs in red, green and blue from pixel to pixel (fourth
// byte 0), so that a misplaced or mixed-up pixel shows.
std::uint32_t PatternWord(int x, int y);

// The word at (x, y) of a bitmap.
inline std::uint32_t WordAt(const draw::Bitmap& bitmap, int x, int y) { return bitmap.Row(y)[x]; }

enum class Slot { First, Second };

// Installs a picture into a slot the way a successful load does: the loaded
// picture, preview and layer copies, the slot's flags and invalidations.
// Takes ownership of the picture.
void PutPicture(app::CComposerDlg& dlg, Slot slot, draw::HBITMAP picture);

// Start-up of a composer's window as a host does it: the first size
// notification is only counted, the maximised one places the controls.
void OpenWindow(app::HeadlessServices& services, app::CComposerDlg& dlg, int width, int height);
// A size change of the running window.
void ResizeWindow(app::HeadlessServices& services, app::CComposerDlg& dlg, int width, int height);

// A composer on headless services.
class ComposerTest : public ::testing::Test {
 protected:

  // Start-up as a window does it: the first size notification is only
  // counted, the maximised one places the controls for this client size.
  void OpenWindow(int width, int height);
  // A size change of the running window.
  void Resize(int width, int height);
  void Paint() { dlg.OnPaint(); }
  draw::Bitmap& Pane(int id);
  // Both pictures in and "Yaratish 3D suratni" pressed and painted.
  void CreateWith(draw::HBITMAP first, draw::HBITMAP second);

  app::HeadlessServices services;
  app::CComposerDlg dlg{services};
};

}  // namespace testsupport
