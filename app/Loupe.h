#pragma once
#include "compose/CompositeGeometry.h"
#include "draw/Bitmap.h"
#include "draw/Rect.h"

namespace app {

class CComposerDlg;

// A point of the full-size 3D picture, in the saved picture's coordinates.
struct PicturePoint {
  int x = 0;
  int y = 0;
  bool operator==(const PicturePoint&) const = default;
};

// The picture point a corner marked at pane position (paneX, paneY) would
// give: the position at full size, moved by the full-size placement, as the
// crop of a marked region converts it.
PicturePoint PicturePointUnder(int paneX, int paneY, double screenScale, const compose::LayerPlacement& fullSize);

// The loupe: a square of kSide logical pixels that shows the 3D picture
// exactly as the save pass computes it (with the saved frame's outline
// shown, what the frame leaves out at half brightness), centred on the picture point under
// the pointer, at 1:1, 2:1 or 4:1 (pixels repeated) in the screen's device
// pixels: on a screen of scale 2 it keeps its size and shows twice as many
// picture pixels each way. It holds only its
// switch and its zoom; what it shows comes from the composer at each
// render, so every change of the alignment shows at the next one.
class Loupe {
 public:
  static constexpr int kSide = 256;

  bool IsOn() const { return on_; }
  void Toggle() { on_ = !on_; }
  int Zoom() const { return zoom_; }
  // Wheel notches: each one forward doubles the zoom, each one back halves
  // it, within 1 and 4.
  void Wheel(int notches);
  // The zoom kept from the last run: 1, 2 or 4; anything else is ignored.
  void SetZoom(int zoom) {
    if (zoom == 1 || zoom == 2 || zoom == 4) zoom_ = zoom;
  }

  // Its side in device pixels on a screen of that scale.
  static int DeviceSide(double deviceRatio);
  // The picture rectangle the loupe shows about a point: side / zoom
  // pixels a side, the point at the loupe's centre pixel.
  draw::Rect SourceRect(PicturePoint centre, int side = kSide) const;
  // The source rectangle's pixels, each repeated zoom x zoom times.
  draw::OwnedBitmap Magnify(const draw::Bitmap& source) const;

  // What the loupe shows for the pointer at client position (x, y): null
  // when it is off, the pointer is not over the composite pane, no 3D
  // picture has been made, or there is no memory for it.
  draw::OwnedBitmap Render(CComposerDlg& dlg, int clientX, int clientY) const;

 private:
  bool on_ = false;
  int zoom_ = 1;
};

}  // namespace app
