// Marking a rectangle of the 3D picture with two clicks, after "Belgilash":
// a dotted cross-hair follows the pointer over the composite pane, drawn by
// inverting pixels so that drawing it again erases it.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "app/ComposerDlg.h"
#include "dialogs/Dialogs.h"
#include "draw/Paint.h"
#include "res/ResourceIds.h"

namespace app {
namespace {

// Inverts the device pixels of logical pixel (x, y): ratio of them each
// way, so that the cross-hair looks the same on any screen's scale.
void InvertPixel(draw::Bitmap& surface, int x, int y, double ratio) {
  const auto device = [ratio](int logical) { return static_cast<int>(std::floor(logical * ratio)); };
  for (int dy = device(y); dy < std::max(device(y + 1), device(y) + 1); ++dy) {
    for (int dx = device(x); dx < std::max(device(x + 1), device(x) + 1); ++dx) {
      const draw::COLORREF colour = draw::GetPixel(surface, dx, dy);
      if (colour == draw::kNoColor) continue;  // outside the pane
      draw::SetPixel(surface, dx, dy, colour ^ 0xFFFFFFu);
    }
  }
}

// Shape 1 marks a top-left corner: arms run right and down to the pane's
// edges. Shape 2 marks a bottom-right corner: arms come from the left and
// top edges and stop short of the point. Positions and the pane's size are
// logical pixels.
void DrawCrossHair(CComposerDlg& dlg, draw::Bitmap& pane, draw::Size paneSize, int shape, int x, int y) {
  if (shape == 1) {
    dlg.DrawDottedLine(pane, x, y, paneSize.width, y);
    dlg.DrawDottedLine(pane, x, y, x, paneSize.height);
  } else {
    dlg.DrawDottedLine(pane, 0, y, x, y);
    dlg.DrawDottedLine(pane, x, 0, x, y);
  }
}

}  // namespace

void CComposerDlg::DrawDottedLine(draw::Bitmap& surface, int x1, int y1, int x2, int y2) {
  const double ratio = services_.DevicePixelRatio();
  if (x1 == x2) {
    for (std::int64_t y = y1; y < y2; y += 5) InvertPixel(surface, x1, static_cast<int>(y), ratio);
  } else {
    for (std::int64_t x = x1; x < x2; x += 5) InvertPixel(surface, static_cast<int>(x), y1, ratio);
  }
}

void CComposerDlg::OnMouseMove(int x, int y) {
  // Not marking: the pointer may take hold of the saved frame's outline.
  if (m_markMode == 0) {
    if (m_created != 0) FrameMouseMove(x, y);
    return;
  }
  const draw::Rect paneRect = services_.GetControlRect(res::IDC_COMPOSITE_PANE);
  m_mouseX = x - paneRect.left;
  m_mouseY = y - paneRect.top;
  const int mode = m_markMode;
  if (mode != 1 && mode != 2) return;
  draw::Bitmap* pane = services_.GetPaneSurface(res::IDC_COMPOSITE_PANE);
  if (pane == nullptr) return;
  const draw::Size paneSize{paneRect.Width(), paneRect.Height()};

  bool drawn = false;
  bool erased = false;
  // Only a cross-hair of this mode follows the pointer; the first corner's
  // stays as a marker while the second is sought.
  if (s_crossMode == mode) {
    DrawCrossHair(*this, *pane, paneSize, mode, s_crossX, s_crossY);
    erased = drawn = true;
  }
  if (m_mouseX > 0 && m_mouseX < paneSize.width && m_mouseY > 0 && m_mouseY < paneSize.height) {
    DrawCrossHair(*this, *pane, paneSize, mode, m_mouseX, m_mouseY);
    s_crossMode = mode;
    s_crossX = m_mouseX;
    s_crossY = m_mouseY;
    drawn = true;
  } else if (erased) {
    s_crossMode = 0;
  }
  // At once, not at the next paint.
  if (drawn) services_.PresentPane(res::IDC_COMPOSITE_PANE);
}

void CComposerDlg::OnLButtonDown(int x, int y) {
  if (m_markMode == 0 && m_created != 0) {
    BeginFrameDrag(x, y);
    return;
  }
  if (m_markMode == 1) {
    m_corner1X = m_mouseX;
    m_corner1Y = m_mouseY;
    m_markMode = 2;
    return;
  }
  if (m_markMode != 2) return;
  m_corner2X = m_mouseX;
  m_corner2Y = m_mouseY;
  m_markMode = 0;
  if (m_created != 0) {
    SaveComposite(1);
  } else {
    // A new picture was loaded while marking: there is no 3D picture to cut
    // the rectangle from.
    dialogs::CErrSav howTo;
    howTo.DoModal(services_);
  }
  // The pane shows the composite again, without any cross-hair.
  m_placementDirty = 1;
  m_layersDirty = 1;
  InvalidatePane(res::IDC_COMPOSITE_PANE);
}

}  // namespace app
