#pragma once
#include <optional>

#include "draw/Rect.h"
#include "imaging/Warp.h"

namespace compose {

// Where and how the first picture is laid over the second: the one record
// of the alignment's geometric terms that the window, its history, the
// command line and the reports carry. The shift is in pixels of the
// full-size picture (right and down positive); the angle in degrees,
// clockwise on screen. Zoom and keystone are the first picture's too, in
// percent (see imaging::Warp): ratios, so they mean the same at a pane's
// scale as at full size. The warp's vertical offset, a fraction of a pixel
// of the full-size picture, is what the whole-pixel shift leaves; the lens
// term is a ratio too (see imaging::Warp). The chosen frame is what a save
// of the whole 3D picture keeps, in the full-size saved picture's pixels
// (the first layer's frame, its origin at the picture's): none keeps it
// all.
struct Geometry {
  int shiftX = 0;
  int shiftY = 0;
  double angle = 0.0;
  double zoom = 100.0;
  double keystoneV = 0.0;
  double keystoneH = 0.0;
  double offsetY = 0.0;
  double lens = 0.0;  // percent; the first picture's lens against the second's
  std::optional<draw::Rect> crop = std::nullopt;
  bool operator==(const Geometry&) const = default;

  // The one resampling pass the first picture goes through.
  imaging::Warp FirstWarp() const { return imaging::Warp{angle, zoom, keystoneV, keystoneH, offsetY, lens}; }
  // Whether the two differ in anything but the whole-pixel shift and the
  // frame: then the first layer is resampled afresh, not only placed
  // elsewhere.
  bool SameWarp(const Geometry& other) const {
    Geometry moved = other;
    moved.shiftX = shiftX;
    moved.shiftY = shiftY;
    moved.crop = crop;
    return moved == *this;
  }
};

}  // namespace compose
