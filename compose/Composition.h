#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "compose/Alignment.h"
#include "compose/AnaglyphMixer.h"
#include "compose/MixMatrices.h"
#include "compose/CompositeGeometry.h"
#include "compose/FullPictureRect.h"
#include "compose/LayerStageCache.h"
#include "compose/PictureRows.h"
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

// A stereo pair and its alignment, and the one place where its 3D picture
// is composed: the window's panes, saves and loupe and the command line all
// render through a composition, so their pixels agree byte for byte.
//
// Renders may throw std::bad_alloc; the composition stays usable.
class Composition {
 public:
  enum Slot { kFirst = 0, kSecond = 1 };

  // The two layers of a render. The window keeps its own between paints (a
  // shift only re-places them); a null layer is not built.
  struct LayerPair {
    imaging::CPixelBitmap* first = nullptr;
    imaging::CPixelBitmap* second = nullptr;
  };
  // On screen the layers are fitted to the pane and turned by the nearest
  // pixel, and their stages are kept; saved, they are full size and turned
  // with weighted sampling.
  enum class Pass { kScreen, kSave };
  // What a build leaves for placing the first layer: the turn's growth of
  // it, when it was built.
  struct LayerBuild {
    double scale = 1.0;
    std::optional<draw::Size> growth;
  };

  // faceColor: the window's face, shown by the corners a turn adds and by a
  // pane's empty part.
  explicit Composition(draw::COLORREF faceColor = draw::kDialogFaceColor);

  // Loads both slots at the same time, as the window opens a dropped pair
  // (every reader, PNG, TIFF and WebP too; transparent parts over white).
  // On failure a slot keeps its picture.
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
  // Puts into a slot a picture of `size` that arrives by rows, top down, as
  // RenderBands needs them: only RenderBands reads its pixels (every other
  // render needs both pictures whole and gives nothing); the sizes and
  // rectangles (FullGeometry, SharedRect, SavedRect) come from `size`.
  using RowFeed = compose::RowFeed;
  void SetStreamedPicture(Slot slot, draw::Size size, RowFeed feed);
  // Both slots hold a picture, whole or streamed.
  bool HasPair() const;

  void SetAlignment(const Alignment& alignment);
  const Alignment& alignment() const { return alignment_; }
  // Glasses of the user's own: matrices applied in linear light instead of
  // the alignment's mode (none: the mode's).
  void SetCustomMatrices(const std::optional<MixMatrices>& matrices);
  // A slot's picture as loaded (null while empty).
  const draw::Bitmap* Picture(Slot slot) const { return pictures_[slot].m_hObject; }
  // The slot itself, for a window that loads into it and shows it.
  imaging::CPixelBitmap& PictureSlot(Slot slot) { return pictures_[slot]; }
  // The working arrays every filter run of this composition uses; pictures
  // made to go with it (a window's layers) should use them too.
  const std::shared_ptr<imaging::WorkingArrays>& arrays() const { return arrays_; }
  LayerStageCache& stages() { return stages_; }

  // The scale a pane of width x height shows the 3D picture at: the first
  // picture's fit factor, 1.0 when it fits (or is missing).
  double PaneScale(int width, int height) const;
  // Builds the layers at `scale` from the pictures, as the pass makes them.
  LayerBuild BuildLayers(LayerPair layers, double scale, Pass pass);
  // Where the first layer lies over the second after a build at `scale`
  // that grew it by `growth`: the alignment's shift at that scale, less
  // half the growth.
  LayerPlacement PlaceLayers(double scale, draw::Size growth) const;
  // How the layers become one picture: ORed for the colour mode, mixed by
  // the mode's (or the custom) matrices otherwise.
  LayerBlend Blend() const;
  // The full-size 3D picture's size and placement.
  FullPictureGeometry FullGeometry() const;

  // A composite pane of width x height: nullopt-like empty pixels when the
  // pane cannot be made.
  PaneRender RenderPane(int width, int height);
  // The full-size 3D picture, as saved.
  draw::OwnedBitmap RenderFull();
  // The rectangle between two corners marked on a pane that showed the
  // picture at paneScale (1.0 when none was shown), cut from the full-size
  // 3D picture; null when it has no area or cannot be made. `whole`, when
  // given, receives the full-size 3D picture it was cut from (the window
  // keeps it as the save pass's whole picture).
  draw::OwnedBitmap RenderRegion(const MarkedCorners& corners, double paneScale,
                                 draw::OwnedBitmap* whole = nullptr);
  // RenderFull for a job that needs neither picture afterwards (the command
  // line's save), holding as little as it can: each picture's pointwise
  // passes are applied to its own pixels, its pixels go as soon as they are
  // in the 3D picture, and the second slot, when empty, is filled by
  // loadSecond only once the first picture has gone, so that at most one
  // picture and the 3D picture are held at once. The same pixels as
  // RenderFull. Leaves both slots empty.
  struct ReleasingRender {
    draw::OwnedBitmap picture;  // null when a load, the memory or the overlap failed
    bool secondLoaded = true;   // false: loadSecond failed
    bool nothingShared = false; // the saved frame is empty: with the common part kept, the
                                // pictures do not overlap (within the chosen frame)
    bool emptyRegion = false;   // the marked rectangle kept nothing: no area, or
                                // with the common part kept, none of it is shared
  };
  using SecondLoader = std::function<bool(imaging::CPixelBitmap& slot)>;
  ReleasingRender RenderFullReleasing(const SecondLoader& loadSecond = {});
  // RenderRegion the same way: the marked rectangle cut from the 3D picture
  // made as RenderFullReleasing makes it (null picture: no area, or too
  // large to be made).
  ReleasingRender RenderRegionReleasing(const MarkedCorners& corners, double paneScale,
                                        const SecondLoader& loadSecond = {});
  // "Umumiy qismini saqlash": RenderFull and RenderRegion keep only the
  // rectangle both eyes see (SharedRect). Off by default; the pane and the
  // loupe always show the whole picture. The alignment's chosen frame cuts
  // RenderFull further (SavedRect); a marked rectangle is saved as marked.
  void SetCropCommon(bool crop) { cropCommon_ = crop; }
  bool cropCommon() const { return cropCommon_; }
  // The rectangle both eyes see, in the full-size 3D picture's coordinates:
  // the turned first picture without the corners the turn adds, where it
  // overlaps the second picture. Empty without a pair or an overlap.
  draw::Rect SharedRect() const;
  // The rectangle of the full-size 3D picture RenderFull keeps: the whole
  // picture, or what both eyes see, within the chosen frame (see
  // compose/SavedFrame.h). Empty without a pair, or when nothing is left.
  draw::Rect SavedRect() const;
  // The rectangle the stereo views are cut to: what both eyes see, within
  // the chosen frame.
  draw::Rect ViewsRect() const;

  // The aligned pair as two views for a stereo file: the first picture made
  // exactly as the saved 3D picture's first layer (the same turn, weighted,
  // the same placement), the second as it is, both cut to SharedRect, so
  // that they match where they overlap. Both keep full colour: the mode,
  // the channels and "Oq va Qora" are the anaglyph's, not the views'. A
  // chosen frame cuts both further (ViewsRect): the frame of each view. The
  // left eye's is the first picture's unless the colours are swapped. Both
  // null without a pair, an overlap or memory.
  struct StereoViewPair {
    draw::OwnedBitmap left;
    draw::OwnedBitmap right;
    bool ok() const { return left != nullptr && right != nullptr; }
  };
  StereoViewPair RenderViews();

  // The rectangle `rect` of the full-size 3D picture (in its coordinates,
  // as RenderFullRect takes it; black outside the picture, as a crop leaves
  // it), the very pixels of RenderFull, made band by band top down: each
  // band rect.Width() wide and bandRows high (the last one less), handed to
  // the sink as soon as it is made, and only a band's worth of rows of the
  // second picture held at a time. The first picture is used whole, its
  // pointwise passes applied to its own pixels once; streamed, it is read
  // by rows too, which it can only be where its layer is the picture
  // itself (no turn, zoom, keystone or lens): otherwise the render fails.
  // Uses up both pictures: the slots are empty afterwards. False when the
  // sink said stop, a feed failed, the render could not be made, or
  // without a pair or an area.
  using BandSink = std::function<bool(const draw::Bitmap& band)>;
  bool RenderBands(const draw::Rect& rect, int bandRows, const BandSink& sink);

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
  // Both layers at the scale, placed.
  void BuildPlacedLayers(Layers& layers, double scale, Pass pass);
  // The full-size 3D picture in the first layer, as saved.
  void ComposeWhole(Layers& layers);
  // Both slots hold their pictures whole.
  bool HasWholePair() const;
  // A slot's picture's size, whole or streamed.
  draw::Size SlotSize(Slot slot) const;
  // Empties both slots.
  void DropPictures();
  // RenderBands, the pictures left as they are then.
  bool RenderBandsOf(const draw::Rect& rect, int bandRows, const BandSink& sink);
  // What a releasing render leaves besides the 3D picture.
  struct Released {
    LayerPlacement placement;
    draw::Rect shared;  // SharedRect, from the pictures' sizes (kept common part only)
    draw::Rect saved;   // SavedRect, likewise
    bool secondLoaded = true;
  };
  // The full-size 3D picture into `whole`, each picture going once it is in
  // it; false when it could not be made.
  bool ComposeReleasing(imaging::CPixelBitmap& whole, Released& released, const SecondLoader& loadSecond);

  draw::COLORREF faceColor_;
  // Every filter run of this composition passes through these, and through
  // no other composition's (declared before the pictures made with them).
  std::shared_ptr<imaging::WorkingArrays> arrays_ = std::make_shared<imaging::WorkingArrays>();
  imaging::CPixelBitmap pictures_[2]{imaging::CPixelBitmap{0xFFFFFF, arrays_},
                                     imaging::CPixelBitmap{0xFFFFFF, arrays_}};
  // A slot's streamed picture, in place of a whole one.
  struct StreamedPicture {
    draw::Size size;
    RowFeed feed;
  };
  std::optional<StreamedPicture> streamed_[2];
  Alignment alignment_;
  std::optional<MixMatrices> customMatrices_;
  AnaglyphMixer mixer_;
  LayerStageCache stages_;
  bool cropCommon_ = false;
};

}  // namespace compose
