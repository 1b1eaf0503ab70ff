#pragma once
#include <map>
#include <memory>
#include <vector>

#include "draw/Bitmap.h"
#include "draw/Color.h"
#include "draw/Rect.h"

namespace app {

// What the screen shows of the composer, kept by the window services of
// every host: where each control was placed, the pixels of the three panes,
// and the areas invalidated since the last paint. The composer draws into
// the pane pixels; a host only shows them.
//
// Rectangles are in the window's logical pixels; the panes' pixels are the
// screen's device pixels, deviceRatio of them to a logical one each way (a
// pane of w x h logical pixels holds round(w x ratio) x round(h x ratio)).
class PaneScreen {
 public:
  // Panes are erased to the face colour.
  explicit PaneScreen(draw::COLORREF faceColor = draw::kDialogFaceColor, double deviceRatio = 1.0);
  draw::COLORREF FaceColor() const { return faceColor_; }

  double DeviceRatio() const { return deviceRatio_; }
  // A screen of another ratio: every placed pane starts again as the
  // window's background with its frame, at its new number of pixels.
  void SetDeviceRatio(double ratio);
  // The device pixels covering a logical rectangle (all of every pixel it
  // touches), and the device extent of a logical one.
  draw::Rect DeviceRect(const draw::Rect& logical) const;
  int DeviceExtent(int logical) const;

  void PlaceControl(int id, const draw::Rect& rect);
  // The control's rectangle in client coordinates; empty if never placed.
  draw::Rect ControlRect(int id) const;
  // Controls in the order they were last raised (bottom first).
  const std::vector<int>& StackingOrder() const { return stacking_; }

  void Invalidate(const draw::Rect& rect);
  // Bounding rectangle of every invalid area; all zero when none.
  draw::Rect UpdateRect() const;
  // Erases the invalid areas inside each pane to the background colour,
  // draws the black frame of every pane they meet, and validates.
  void DefaultPaint();
  // Forgets the invalid areas without erasing anything (a paint that draws
  // something else, such as the minimised window's icon).
  void Validate() { invalid_.clear(); }
  bool HasInvalidArea() const { return !invalid_.empty(); }

  // A pane's client pixels, sized as the pane; nullptr while it has no area.
  draw::Bitmap* PaneSurface(int paneId);

  static bool IsPane(int id);

 private:
  struct Pane {
    std::unique_ptr<draw::BitmapObject> pixels;
  };
  // Makes the pane's pixels fit its rectangle at the present ratio.
  void FitPanePixels(int id, const draw::Rect& rect);
  std::map<int, draw::Rect> rects_;
  std::vector<int> stacking_;
  std::map<int, Pane> panes_;
  std::vector<draw::Rect> invalid_;
  draw::COLORREF faceColor_;
  double deviceRatio_;
};

}  // namespace app
