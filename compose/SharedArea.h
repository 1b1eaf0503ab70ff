#pragma once
#include "compose/FullPictureRect.h"
#include "draw/Bitmap.h"
#include "draw/Rect.h"
#include "imaging/Warp.h"

namespace compose {

// The largest axis-aligned rectangle inside a w x h picture turned by
// `angle` degrees, in the coordinates of the turned layer of `layer` size
// (the turn's bounding box, the picture centred in it). The corners a turn
// adds hold the fill colour, not the picture: only this rectangle does. A
// turned picture's rectangle keeps kTurnedEdgeMargin pixels off its edges,
// where the weighted turn mixes the fill colour in and the centre may lie
// a pixel off the box's middle. The whole layer when there is no turn.
draw::Rect TurnedPictureInterior(draw::Size picture, draw::Size layer, double angle);

constexpr int kTurnedEdgeMargin = 2;

// The largest axis-aligned rectangle within `bounds` (coordinates of the
// warped layer of `layer` size) whose every pixel the warp draws from the
// picture alone, none blended with the fill colour: the pixels whose
// source has all four neighbours inside the picture, as the warp pass
// tests them. Empty when there is none.
draw::Rect WarpedPictureInterior(draw::Size picture, draw::Size layer, const imaging::Warp& warp,
                                 const draw::Rect& bounds);

// The rectangle both eyes see, in the full-size 3D picture's coordinates:
// within the second picture's rectangle where the save pass places it, the
// first picture's interior as its warp leaves it (a turn alone: the turned
// interior; zoom, keystone or a fraction of a pixel: the warped interior).
// Empty when the two do not overlap.
draw::Rect SharedArea(draw::Size firstPicture, draw::Size secondPicture, const imaging::Warp& warp,
                      const FullPictureGeometry& geometry);

// Where the second picture's pixel (0, 0) lies in the full-size 3D picture.
draw::Size SecondPictureOrigin(const LayerPlacement& placement);

// A copy of the rectangle of the picture (which must lie inside it); null
// for an empty rectangle or no memory.
draw::OwnedBitmap CutRect(const draw::Bitmap& picture, const draw::Rect& rect);

// The part of a marked rectangle (see MarkedRegionRect) inside the area;
// empty when none.
draw::Rect MarkedPartOf(const MarkedRect& marked, const draw::Rect& area);

// The intersection of two rectangles (empty when they do not meet).
draw::Rect Intersection(const draw::Rect& a, const draw::Rect& b);

}  // namespace compose
