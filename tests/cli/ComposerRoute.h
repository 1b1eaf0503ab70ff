#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "draw/Color.h"
#include "draw/Rect.h"

namespace clitest {

// A user's way through the window, pressed in process on a composer with
// headless window services: the reference tavrin-cli must equal.
struct Presses {
  // Pressed after "Yaratish 3D suratni": keypad buttons and check boxes.
  std::vector<int> commands;
  std::optional<draw::COLORREF> background;
  // The window sized so that its composite pane is this, and one paint.
  std::optional<draw::Size> pane;
  // Two corners clicked on the composite pane after "Belgilash".
  std::optional<std::array<int, 4>> region;
  // The frame chosen for the saved picture, after the commands.
  std::optional<draw::Rect> frame;
};

// Opens both pictures through the open dialogs, creates the 3D picture,
// presses the commands and saves it to `output` through "Saqlash 3Dsuratni"
// and the save dialog; with a pane and no region, writes the pane's pixels
// instead. The process-wide records are reset before and after.
void ComposeInProcess(const std::string& first, const std::string& second, const std::string& output,
                      const Presses& presses);

}  // namespace clitest
