#pragma once
#include <memory>
#include <optional>
#include <string>

#include "compose/Alignment.h"
#include "compose/AnaglyphMixer.h"
#include "compose/MixMatrices.h"
#include "compose/CompositeGeometry.h"
#include "compose/LayerStageCache.h"
#include "draw/Bitmap.h"
#include "draw/Color.h"
#include "files/LoadPicture.h"
#include "imaging/PixelBitmap.h"
#include "imaging/WorkingArrays.h"

namespace compose {

// What a composite pane shows, and how the 3D picture was fitted into it.
struct PaneRender {
  draw::OwnedBitmap pixels;  // the pane: background, layers, black frame
  double scale = 1.0;        // the layers' scale in the pane
  LayerPlacement placement;  // where the first layer lies over the second
};

// A stereo pair and its alignment, rendered without any window: the same
// pipeline, placement and blits as the composer's window, so a pane or a
// saved picture made here equals the window's, byte for byte.
//
// Renders may throw std::bad_alloc; the composition stays usable.
class Composition {
 public:
  enum Slot { kFirst = 0, kSecond = 1 };

  // faceColor: the window's face, shown by the corners a turn adds and by a
  // pane's empty part.
  explicit Composition(draw::COLORREF faceColor = draw::kDialogFaceColor);

  // Loads a picture file into a slot as the window's open commands do
  // (transparent parts over white). On failure the slot keeps its picture.
  files::LoadError Load(Slot slot, const std::string& path);
  // Loads both slots at the same time; each result as Load's.
  struct PairLoad {
    files::LoadError first;
    files::LoadError second;
    // For kTooLarge: the picture's size.
    files::PictureSize firstSize{};
    files::PictureSize secondSize{};
  };
  // Each picture of more than maxPixels is refused (kTooLarge).
  PairLoad LoadPair(const std::string& first, const std::string& second,
                    std::int64_t maxPixels = files::kMaxPicturePixels);
  // Puts a picture (from a stereo file, say) into a slot.
  void SetPicture(Slot slot, draw::OwnedBitmap picture);
  bool HasPair() const;

  void SetAlignment(const Alignment& alignment);
  const Alignment& alignment() const { return alignment_; }
  draw::COLORREF faceColor() const { return faceColor_; }
  // Glasses of the user's own: matrices applied in linear light instead of
  // the alignment's mode (none: the mode's).
  void SetCustomMatrices(const std::optional<MixMatrices>& matrices);
  // A slot's picture as loaded (null while empty).
  const draw::Bitmap* Picture(Slot slot) const { return pictures_[slot].m_hObject; }

  // A composite pane of width x height: nullopt-like empty pixels when the
  // pane cannot be made.
  PaneRender RenderPane(int width, int height);
  // The full-size 3D picture, as saved.
  draw::OwnedBitmap RenderFull();
  // The rectangle between two corners marked on a pane that showed the
  // picture at paneScale (1.0 when none was shown), cut from the full-size
  // 3D picture; null when it has no area or cannot be made.
  draw::OwnedBitmap RenderRegion(const MarkedCorners& corners, double paneScale);
  // A rectangle of the full-size 3D picture, in its own coordinates, as
  // RenderFull would give it, computing only the rectangle's pixels (see
  // compose/FullPictureRect.h); null without a pair or an area.
  draw::OwnedBitmap RenderFullRect(const draw::Rect& rect) const;

 private:
  struct Layers {
    explicit Layers(const std::shared_ptr<imaging::WorkingArrays>& arrays)
        : first(0xFFFFFF, arrays), second(0xFFFFFF, arrays) {}
    imaging::CPixelBitmap first;
    imaging::CPixelBitmap second;
    LayerPlacement placement;
  };
  // Both layers at the scale, placed; keepStages for the screen's renders.
  void BuildLayers(Layers& layers, double scale, bool screen);
  // The full-size 3D picture in the first layer, as saved.
  void ComposeWhole(Layers& layers);
  // The mixer of the mode or the custom matrices; none for the colour mode.
  LayerBlend Blend() const;

  draw::COLORREF faceColor_;
  // Every filter run of this composition passes through these, and through
  // no other composition's (declared before the pictures made with them).
  std::shared_ptr<imaging::WorkingArrays> arrays_ = std::make_shared<imaging::WorkingArrays>();
  imaging::CPixelBitmap pictures_[2]{imaging::CPixelBitmap{0xFFFFFF, arrays_},
                                     imaging::CPixelBitmap{0xFFFFFF, arrays_}};
  Alignment alignment_;
  std::optional<MixMatrices> customMatrices_;
  AnaglyphMixer mixer_;
  LayerStageCache stages_;
};

}  // namespace compose
