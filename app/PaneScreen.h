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
class PaneScreen {
 public:
  // Panes are erased to the face colour.
  explicit PaneScreen(draw::COLORREF faceColor = draw::kDialogFaceColor);
  draw::COLORREF FaceColor() const { return faceColor_; }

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
  std::map<int, draw::Rect> rects_;
  std::vector<int> stacking_;
  std::map<int, Pane> panes_;
  std::vector<draw::Rect> invalid_;
  draw::COLORREF faceColor_;
};

}  // namespace app
