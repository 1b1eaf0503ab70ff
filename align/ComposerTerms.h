#pragma once

namespace align {

struct PictureSize {
  int width = 0;
  int height = 0;
};

struct Position {
  double x = 0.0;
  double y = 0.0;
};

// Where the composer puts a pixel of the first picture, in the second
// picture's coordinates: the first picture's layer turned about its centre
// (each half rounded up, as the turn takes it), grown to the turned
// bounding box, and placed by the shift less half the growth.
Position ComposedPosition(double x1, double y1, PictureSize first, double angle, int shiftX, int shiftY);

// The width of the 3D picture the composer writes: the turned first layer's.
int CompositeWidth(PictureSize first, double angle);

// The first picture's turn centre.
double TurnCentreX(PictureSize first);
double TurnCentreY(PictureSize first);

}  // namespace align
