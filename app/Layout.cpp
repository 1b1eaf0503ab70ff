#include <cstdint>

#include "app/ComposerDlg.h"
#include "res/ResourceIds.h"

namespace app {
namespace {

// The layout's arithmetic is that of signed 32-bit integers: a product that
// leaves the range wraps, and every division truncates toward zero.
std::int32_t Wrap(std::int64_t value) { return static_cast<std::int32_t>(value); }
std::int32_t Percent(std::int32_t value, int percent) { return Wrap(std::int64_t{value} * percent) / 100; }

// The readout is the lowest control: one line under the column's others.
constexpr int kReadoutTop = 325;  // below M
constexpr int kReadoutHeight = 20;
// The keypad's width, from "<<" at X + 4 to the right of ">>" at X + 112.
constexpr int kKeypadWidth = 108;

}  // namespace

void CComposerDlg::LayoutControls() {
  const draw::Rect client = services_.GetClientRect();
  // Runs at the start of every paint: when nothing changed it must cost no
  // more than this comparison.
  if (client == s_lastClientRect) return;
  s_lastClientRect = client;

  const std::int32_t W = client.right;
  const std::int32_t H = client.bottom;
  const std::int32_t X = Percent(W, 75);      // the composite pane covers columns 1 .. X
  const std::int32_t K = Percent(W, 25) - 6;  // width of the right-hand column
  const std::int32_t Q = Percent(H, 25);
  const std::int32_t M = Percent(H, 50);
  const std::int32_t left = client.left;
  const std::int32_t top = client.top;

  // Later controls are raised above earlier ones where they overlap.
  MoveControl(res::IDC_COMPOSITE_PANE, left + 1, top + 1, Percent(W, 75), Wrap(std::int64_t{H} - 1));
  MoveControl(res::IDC_FIRST_PANE, X + 4, top + 1, K, Q);
  MoveControl(res::IDC_SECOND_PANE, X + 4, Q + 24, K, Q);
  MoveControl(res::IDC_OPEN_FIRST, X + 4, Q + 3, K, 18);
  MoveControl(res::IDC_OPEN_SECOND, X + 4, M + 27, K, 18);
  MoveControl(res::IDC_CREATE_3D, X + 4, M + 51, K, 18);
  MoveControl(res::IDC_SHIFT_LEFT_LARGE, X + 4, M + 123, 20, 20);
  MoveControl(res::IDC_SHIFT_LEFT_SMALL, X + 26, M + 123, 20, 20);
  MoveControl(res::IDC_SHIFT_RIGHT_SMALL, X + 70, M + 123, 20, 20);
  MoveControl(res::IDC_SHIFT_RIGHT_LARGE, X + 92, M + 123, 20, 20);
  MoveControl(res::IDC_SHIFT_UP_SMALL, X + 48, M + 99, 20, 20);
  MoveControl(res::IDC_SHIFT_UP_LARGE, X + 48, M + 75, 20, 20);
  MoveControl(res::IDC_SHIFT_DOWN_SMALL, X + 48, M + 147, 20, 20);
  MoveControl(res::IDC_SHIFT_DOWN_LARGE, X + 48, M + 171, 20, 20);
  MoveControl(res::IDC_ROTATE_CW_SMALL, X + 70, M + 99, 20, 20);
  MoveControl(res::IDC_ROTATE_CW_LARGE, X + 92, M + 75, 20, 20);
  MoveControl(res::IDC_ROTATE_CCW_SMALL, X + 26, M + 99, 20, 20);
  MoveControl(res::IDC_ROTATE_CCW_LARGE, X + 4, M + 75, 20, 20);
  MoveControl(res::IDC_SWAP, X + 4, M + 195, K, 20);
  MoveControl(res::IDC_BLACK_WHITE, X + 4, M + 219, K, 20);
  MoveControl(res::IDC_SAVE_3D, X + 4, M + 243, K, 20);
  MoveControl(res::IDC_AUTO_ALIGN, X + 4, M + 267, K, 20);
  // Two lines of text: the depth, and the vertical disparity left.
  MoveControl(res::IDC_AUTO_ALIGN_REPORT, X + 4, M + 291, K, 28);
  MoveControl(res::IDC_READOUT, X + 4, M + kReadoutTop, K, kReadoutHeight);
  MoveControl(res::IDC_READOUT_WARP, X + 4, M + kReadoutTop + kReadoutHeight, K, kReadoutHeight);

  // New pane sizes: refit the previews and rebuild the composite.
  m_firstRescale = 1;
  m_secondRescale = 1;
  m_placementDirty = 1;
  m_layersDirty = 1;
}

draw::Size CComposerDlg::MinimumClientSize(int columnWidth) {
  // Both searches follow the layout's own arithmetic. Across, the column
  // must hold the widest label and the keypad must end inside the window;
  // down, the readout must.
  auto wideEnough = [columnWidth](std::int32_t W) {
    const std::int32_t X = Percent(W, 75);
    const std::int32_t K = Percent(W, 25) - 6;
    return K >= columnWidth && X + 4 + kKeypadWidth <= W;
  };
  auto highEnough = [](std::int32_t H) { return Percent(H, 50) + kReadoutTop + 2 * kReadoutHeight <= H; };
  std::int32_t width = 0;
  while (!wideEnough(width)) ++width;
  std::int32_t height = 0;
  while (!highEnough(height)) ++height;
  return draw::Size{width, height};
}

void CComposerDlg::MoveControl(int id, int x, int y, int width, int height) {
  // A window too small for the column gives negative extents; a control
  // cannot be smaller than nothing.
  services_.SetControlPos(id, x, y, width < 0 ? 0 : width, height < 0 ? 0 : height);
}

void CComposerDlg::OnSize(int type, int /*width*/, int /*height*/) {
  // The first notification arrives while the window is being made, before
  // it has its real size; minimising changes nothing worth placing. Both are
  // only counted.
  if (s_sizeCount != 0 && type != kSizeMinimized) {
    m_firstPaneDirty = 1;
    m_secondPaneDirty = 1;
    if (m_created == 1) m_compositeDirty = 1;
    LayoutControls();
  } else if (s_sizeCount < INT32_MAX) {
    ++s_sizeCount;  // only whether it is zero matters: it never wraps back
  }
  services_.InvalidateClient();
}

void CComposerDlg::OnDevicePixelRatioChange() {
  m_firstRescale = 1;
  m_secondRescale = 1;
  m_placementDirty = 1;
  m_layersDirty = 1;
  m_firstPaneDirty = 1;
  m_secondPaneDirty = 1;
  if (m_created == 1) m_compositeDirty = 1;
  services_.InvalidateClient();
}

}  // namespace app
