/*
 * Holds the two source pictures, each either a whole bitmap or a streamed row feed, together with
 * the alignment and the chosen mixer, and renders the 3D picture from them. The renders are a pane
 * preview at fit scale, a full-size picture or marked region (either keeping the pictures or
 * releasing each one once it is used), a left/right view pair, or bands passed to a sink. Each
 * render builds layers through LayerRuleOf and LayerPasses and combines them as Blend says, so the
 * mode, swap and face colour set earlier reach every path. Only the band render reads streamed
 * feeds.
 */
#include "compose/Composition.h"

#include <algorithm>
#include <cstdint>
#include <future>
#include <utility>
#include <vector>

#include "compose/FirstLayerWindow.h"
#include "compose/FitFactor.h"
#include "compose/LayerRules.h"
#include "compose/SavedFrame.h"
#include "compose/SharedArea.h"
#include "draw/PixelMemory.h"

namespace compose {
namespace {

draw::Size SizeOf(const imaging::CPixelBitmap& bitmap) {
  draw::Size size;
  draw::DescribeBitmap(bitmap.m_hObject, size);
  return size;
}

}  // namespace

// The mask clears the top byte, so only the three low colour bytes of the face colour are kept.
Composition::Composition(draw::COLORREF faceColor) : faceColor_(faceColor & 0x00FFFFFFu) {}

Composition::PairLoad Composition::LoadPair(const std::string& first, const std::string& second,
                                            std::int64_t maxPixels) {
  // Decoding is most of a load and the two files are independent: one on
  // each core.
  constexpr files::ReaderScope kEvery = files::ReaderScope::kEveryReader;
  // The second file decodes on another thread while this thread decodes the first. other.get()
  // waits for that thread before LoadPair returns.
  std::future<files::LoadResult> other = std::async(
      std::launch::async, [&second, maxPixels] { return files::LoadPicture(second, 0xFFFFFF, kEvery, maxPixels); });
  files::LoadResult one = files::LoadPicture(first, 0xFFFFFF, kEvery, maxPixels);
  files::LoadResult two = other.get();
  // A failed load leaves that slot as it was. Both errors and sizes are returned either way.
  if (one.ok()) SetPicture(kFirst, std::move(one.picture));
  if (two.ok()) SetPicture(kSecond, std::move(two.picture));
  return PairLoad{one.error, two.error, one.size, two.size};
}

void Composition::SetAlignment(const Alignment& alignment) {
  // The mixer's tables are rebuilt only when the mode changes. Custom matrices, while set,
  // override the mode.
  if (alignment.mode != alignment_.mode && !customMatrices_) mixer_ = AnaglyphMixer::ForMode(alignment.mode);
  alignment_ = alignment;
}

void Composition::SetCustomMatrices(const std::optional<MixMatrices>& matrices) {
  customMatrices_ = matrices;
  // Clearing the matrices brings back the current mode's own mixer.
  mixer_ = matrices ? AnaglyphMixer::InLinearLight(*matrices) : AnaglyphMixer::ForMode(alignment_.mode);
}

LayerBlend Composition::Blend() const {
  // Only Colour without custom matrices goes without a mixer and uses the OR blits. Custom
  // matrices make even Colour mix.
  if (!customMatrices_ && alignment_.mode == AnaglyphMode::Colour) return LayerBlend{};
  return LayerBlend{&mixer_, alignment_.swap, draw::PixelWordOf(faceColor_)};
}

void Composition::SetPicture(Slot slot, draw::OwnedBitmap picture) {
  if (picture == nullptr) return;
  pictures_[slot].DeleteObject();
  pictures_[slot].Attach(picture.release());
  streamed_[slot].reset();
}

void Composition::SetStreamedPicture(Slot slot, draw::Size size, RowFeed feed) {
  pictures_[slot].DeleteObject();
  streamed_[slot] = StreamedPicture{size, std::move(feed)};
}

bool Composition::HasWholePair() const {
  return pictures_[kFirst].m_hObject != nullptr && pictures_[kSecond].m_hObject != nullptr;
}

bool Composition::HasPair() const {
  // HasPair accepts a bitmap or a feed for each slot, while HasWholePair accepts bitmaps only.
  const auto held = [this](Slot slot) { return pictures_[slot].m_hObject != nullptr || streamed_[slot].has_value(); };
  return held(kFirst) && held(kSecond);
}

draw::Size Composition::SlotSize(Slot slot) const {
  // A slot with no bitmap but a feed reports the feed's declared size.
  if (pictures_[slot].m_hObject == nullptr && streamed_[slot]) return streamed_[slot]->size;
  return SizeOf(pictures_[slot]);
}

void Composition::DropPictures() {
  for (Slot slot : {kFirst, kSecond}) {
    pictures_[slot].DeleteObject();
    streamed_[slot].reset();
  }
}

double Composition::PaneScale(int width, int height) const {
  const draw::Bitmap* first = pictures_[kFirst].m_hObject;
  double scale = 1.0;
  // With no first picture, or when FitFactor declines, the layers are built at full size.
  if (first == nullptr || !FitFactor(first->Width(), first->Height(), width, height, scale)) return 1.0;
  return scale;
}

// Every layer is its picture through the layer rule, at the first picture's
// scale whatever the second's size. Screen layers keep their stages, so a
// turn or a tick rebuilds only what changed; saved ones keep nothing.
Composition::LayerBuild Composition::BuildLayers(LayerPair layers, double scale, Pass pass) {
  const bool screen = pass == Pass::kScreen;
  // Whether Blend mixes chooses each layer's rule: the colour anaglyph wants layers split into
  // channels, and the mixers want full colour.
  const bool mixed = Blend().mixer != nullptr;
  LayerBuild build;
  build.scale = scale;
  if (layers.first != nullptr) {
    const LayerRule rule = LayerRuleOf(LayerSlot::kFirst, alignment_, mixed);
    stages_.Run(LayerStageCache::kFirstLayer, *layers.first, &pictures_[kFirst],
                LayerPasses(rule, alignment_, scale, !screen, faceColor_), screen);
    // Growth is measured only for the first layer, the one PlaceFirstLayer corrects for.
    build.growth = LayerGrowth(SizeOf(*layers.first), SizeOf(pictures_[kFirst]), scale);
  }
  if (layers.second != nullptr) {
    const LayerRule rule = LayerRuleOf(LayerSlot::kSecond, alignment_, mixed);
    stages_.Run(LayerStageCache::kSecondLayer, *layers.second, &pictures_[kSecond],
                LayerPasses(rule, alignment_, scale, !screen, faceColor_), screen);
  }
  return build;
}

LayerPlacement Composition::PlaceLayers(double scale, draw::Size growth) const {
  return PlaceFirstLayer(alignment_.shiftX, alignment_.shiftY, scale, growth.width, growth.height);
}

FullPictureGeometry Composition::FullGeometry() const {
  return FullPictureGeometryOf(SlotSize(kFirst), alignment_);
}

void Composition::BuildPlacedLayers(Layers& layers, double scale, Pass pass) {
  const LayerBuild build = BuildLayers(LayerPair{&layers.first, &layers.second}, scale, pass);
  // When no first layer was built, growth counts as zero and the placement comes from the shift
  // alone.
  layers.placement = PlaceLayers(scale, build.growth.value_or(draw::Size{}));
}

PaneRender Composition::RenderPane(int width, int height) {
  PaneRender render;
  // Undefined fill is enough here, because the face colour covers every pixel next.
  render.pixels.reset(draw::CreateBitmap(width, height, draw::Fill::Undefined));
  // If allocation fails, the render goes back without pixels.
  if (render.pixels == nullptr) return render;
  draw::Bitmap& pane = *render.pixels;
  draw::FillSolidRect(pane, draw::Rect{0, 0, width, height}, faceColor_);
  // Without both pictures, the pane shows only its face colour and frame.
  if (!HasWholePair()) {
    draw::Surface surface(pane);
    DrawPaneFrame(surface, draw::Rect{0, 0, width, height});
    return render;
  }

  const double scale = PaneScale(width, height);
  Layers layers(arrays_);
  BuildPlacedLayers(layers, scale, Pass::kScreen);
  // The layers drawn, then the frame over them.
  DrawLayersOnPane(pane, layers.first.m_hObject, layers.second.m_hObject, layers.placement, Blend());
  render.scale = scale;
  render.placement = layers.placement;
  return render;
}

void Composition::ComposeWhole(Layers& layers) {
  // The save pass builds the layers at full size, scale 1.0.
  BuildPlacedLayers(layers, 1.0, Pass::kSave);
  BlendSecondIntoFirst(*layers.first.m_hObject, *layers.second.m_hObject, layers.placement, Blend());
  // Its memory goes before the whole picture is handed on or cut.
  layers.second.DeleteObject();
}

draw::OwnedBitmap Composition::RenderFull() {
  if (!HasWholePair()) return nullptr;
  Layers layers(arrays_);
  ComposeWhole(layers);
  // Either kind of crop cuts the SavedRect out of the whole picture.
  if (cropCommon_ || alignment_.crop) return CutRect(*layers.first.m_hObject, SavedRect());
  // Detaching hands the picture to the caller, so that the Layers do not free it.
  return draw::OwnedBitmap(layers.first.Detach());
}

namespace {

// A layer's pointwise passes run over the picture's own pixels, which
// need no copy.
bool ApplyRuleInPlace(imaging::CPixelBitmap& picture, const LayerRule& rule) {
  draw::Bitmap& bitmap = *picture.m_hObject;
  return compose::ApplyRuleInPlace(bitmap.MutablePixels(), bitmap.Width(), bitmap.Height(), rule);
}

// The passes left once the pointwise ones ran in place: the turn's.
PipelinePasses ResamplingPasses(const PipelinePasses& passes) {
  PipelinePasses left;
  for (const PipelinePass& pass : passes) {
    // Grey and channel passes are pointwise, and they have already run in place. Every other pass
    // is kept in its order.
    if (pass.kind != PipelinePass::kGray && pass.kind != PipelinePass::kChannel) left.push_back(pass);
  }
  return left;
}

}  // namespace

bool Composition::ComposeReleasing(imaging::CPixelBitmap& whole, Released& released,
                                   const SecondLoader& loadSecond) {
  if (pictures_[kFirst].m_hObject == nullptr) return false;
  const bool mixed = Blend().mixer != nullptr;
  const draw::Size firstSize = SizeOf(pictures_[kFirst]);

  // The first layer: the picture's own pixels through the pointwise passes,
  // then turned into the 3D picture's buffer; the picture goes then.
  const LayerRule firstRule = LayerRuleOf(LayerSlot::kFirst, alignment_, mixed);
  const PipelinePasses firstPasses = LayerPasses(firstRule, alignment_, 1.0, true, faceColor_);
  // This rewrites the first picture's own pixels. From here on the Composition no longer holds the
  // source, which is why the picture is deleted once its layer is made.
  if (!ApplyRuleInPlace(pictures_[kFirst], firstRule)) return false;
  RunPipeline(whole, &pictures_[kFirst], ResamplingPasses(firstPasses));
  if (whole.m_hObject == nullptr) return false;
  // The placement comes from how much larger the turned full-size layer is than the picture.
  released.placement = PlaceLayers(1.0, LayerGrowth(SizeOf(whole), firstSize, 1.0));
  pictures_[kFirst].DeleteObject();

  if (pictures_[kSecond].m_hObject == nullptr) {
    // The second picture is loaded only if it is not already held. A missing loader, a false
    // return or an empty result fails the render. By then the first picture is already gone.
    if (!loadSecond || !loadSecond(pictures_[kSecond]) || pictures_[kSecond].m_hObject == nullptr) {
      released.secondLoaded = false;
      return false;
    }
  }
  if (cropCommon_) {
    // The shared area is taken while both source sizes are still known.
    released.shared = SharedArea(firstSize, SizeOf(pictures_[kSecond]), alignment_.FirstWarp(),
                                 FullPictureGeometryOf(firstSize, alignment_));
  }
  // released.shared is filled here only when cropCommon_ is set.
  released.saved = SavedFrame(SizeOf(whole), released.shared, cropCommon_, alignment_.crop);
  // The second layer is the picture itself once its pointwise passes ran,
  // mixed straight into the first.
  const LayerRule secondRule = LayerRuleOf(LayerSlot::kSecond, alignment_, mixed);
  if (!ApplyRuleInPlace(pictures_[kSecond], secondRule)) return false;
  // The second picture itself serves as its layer. It is mixed in and then freed at once.
  BlendSecondIntoFirst(*whole.m_hObject, *pictures_[kSecond].m_hObject, released.placement, Blend());
  pictures_[kSecond].DeleteObject();
  return true;
}

namespace {

// Before a cut out of the 3D picture: the released pictures' blocks go back
// to the system rather than wait in the pool beside the 3D picture and its
// cut, which no picture of theirs' size would ever take.
void GiveBackReleasedPictures() { draw::TrimPixelPool(); }

}  // namespace

Composition::ReleasingRender Composition::RenderFullReleasing(const SecondLoader& loadSecond) {
  ReleasingRender render;
  imaging::CPixelBitmap whole(0xFFFFFF, arrays_);
  Released released;
  const bool made = ComposeReleasing(whole, released, loadSecond);
  render.secondLoaded = released.secondLoaded;
  if (!made) return render;
  // With no crop, the whole picture is handed on as it is.
  if (!cropCommon_ && !alignment_.crop) {
    render.picture.reset(whole.Detach());
    return render;
  }
  // This reports when the two eyes share nothing that could be saved.
  render.nothingShared = released.saved.IsEmpty();
  GiveBackReleasedPictures();
  render.picture = CutRect(*whole.m_hObject, released.saved);
  return render;
}

Composition::ReleasingRender Composition::RenderRegionReleasing(const MarkedCorners& corners, double paneScale,
                                                                const SecondLoader& loadSecond) {
  ReleasingRender render;
  imaging::CPixelBitmap whole(0xFFFFFF, arrays_);
  Released released;
  const bool made = ComposeReleasing(whole, released, loadSecond);
  render.secondLoaded = released.secondLoaded;
  if (!made) return render;
  GiveBackReleasedPictures();
  // The corners are converted with the placement of the full-size build.
  const MarkedRect marked = MarkedRegionRect(corners, paneScale, released.placement);
  if (!cropCommon_) {
    // Without the common crop, a marked rectangle with no width or height gives an empty region
    // and no picture.
    render.emptyRegion = marked.width <= 0 || marked.height <= 0;
    if (!render.emptyRegion) render.picture.reset(CropMarkedRegion(*whole.m_hObject, corners, paneScale, released.placement));
    return render;
  }
  // The part of the marked rectangle both eyes see.
  const draw::Rect kept = MarkedPartOf(marked, released.shared);
  // The region is empty when nothing of the marked rectangle is seen by both eyes.
  render.emptyRegion = kept.IsEmpty();
  render.picture = CutRect(*whole.m_hObject, kept);
  return render;
}

draw::OwnedBitmap Composition::RenderRegion(const MarkedCorners& corners, double paneScale,
                                            draw::OwnedBitmap* whole) {
  if (!HasWholePair()) return nullptr;
  Layers layers(arrays_);
  ComposeWhole(layers);
  draw::OwnedBitmap cut;
  if (!cropCommon_) {
    cut.reset(CropMarkedRegion(*layers.first.m_hObject, corners, paneScale, layers.placement));
  } else {
    // The part of the marked rectangle both eyes see.
    const draw::Rect kept = MarkedPartOf(MarkedRegionRect(corners, paneScale, layers.placement), SharedRect());
    cut = CutRect(*layers.first.m_hObject, kept);
  }
  // The caller may also take the composed picture. Otherwise it is freed along with the layers.
  if (whole != nullptr) whole->reset(layers.first.Detach());
  return cut;
}

draw::Rect Composition::SharedRect() const {
  // Without a pair, there is no shared area.
  if (!HasPair()) return draw::Rect{};
  return SharedArea(SlotSize(kFirst), SlotSize(kSecond), alignment_.FirstWarp(), FullGeometry());
}

draw::Rect Composition::SavedRect() const {
  if (!HasPair()) return draw::Rect{};
  // The shared area is passed only when the common crop is on.
  return SavedFrame(FullGeometry().size, cropCommon_ ? SharedRect() : draw::Rect{}, cropCommon_, alignment_.crop);
}

draw::Rect Composition::ViewsRect() const {
  const draw::Rect shared = SharedRect();
  // The user's crop narrows the shared area further.
  return alignment_.crop ? draw::IntersectRect(shared, *alignment_.crop) : shared;
}

Composition::StereoViewPair Composition::RenderViews() {
  StereoViewPair views;
  if (!HasWholePair()) return views;
  const draw::Rect shared = ViewsRect();
  // Both views cover only what both eyes see. If that is empty, there are no views.
  if (shared.IsEmpty()) return views;
  // The first picture through the save pass's turn, in full colour; the
  // layer goes as soon as its view is cut.
  draw::OwnedBitmap first;
  {
    imaging::CPixelBitmap layer(0xFFFFFF, arrays_);
    LayerRule rule;
    // The first picture is turned but not split into channels, through the save pass's passes. Its
    // stages are not kept.
    rule.split = false;
    rule.turned = true;
    stages_.Run(LayerStageCache::kFirstLayer, layer, &pictures_[kFirst],
                LayerPasses(rule, alignment_, 1.0, true, faceColor_), false);
    if (layer.m_hObject == nullptr) return views;
    // The layer's memory goes at the end of this block, before the second view is cut.
    first = CutRect(*layer.m_hObject, shared);
  }
  // The shared rectangle is in full-picture coordinates, so it is moved by the second picture's
  // origin. Example: with origin (20, 0), left 50 becomes 30 in the second picture.
  const draw::Size origin = SecondPictureOrigin(FullGeometry().placement);
  draw::Rect inSecond = shared;
  draw::OffsetRect(inSecond, -origin.width, -origin.height);
  draw::OwnedBitmap second = CutRect(*pictures_[kSecond].m_hObject, inSecond);
  if (first == nullptr || second == nullptr) return views;
  // With the swap on, the second picture becomes the left view.
  views.left = std::move(alignment_.swap ? second : first);
  views.right = std::move(alignment_.swap ? first : second);
  return views;
}

draw::OwnedBitmap Composition::RenderFullRect(const draw::Rect& rect) const {
  if (!HasWholePair()) return nullptr;
  return compose::RenderFullRect(*pictures_[kFirst].m_hObject, *pictures_[kSecond].m_hObject, alignment_, faceColor_,
                                 rect, Blend());
}

bool Composition::RenderBands(const draw::Rect& rect, int bandRows, const BandSink& sink) {
  const bool made = RenderBandsOf(rect, bandRows, sink);
  // The pictures are dropped whatever the outcome, because RenderBandsOf rewrites the first
  // picture's pixels in place.
  DropPictures();
  return made;
}

bool Composition::RenderBandsOf(const draw::Rect& rect, int bandRows, const BandSink& sink) {
  // Rendering needs a pair, a rectangle with area, a positive band height and a sink.
  if (!HasPair() || rect.IsEmpty() || bandRows <= 0 || !sink) return false;
  const LayerBlend blend = Blend();
  const bool mixed = blend.mixer != nullptr;
  const draw::Size firstSize = SlotSize(kFirst);
  const draw::Size secondSize = SlotSize(kSecond);
  const FirstLayerWindow layer(firstSize, alignment_, faceColor_);
  const FullPictureGeometry g = FullGeometry();
  const LayerRule firstRule = LayerRuleOf(LayerSlot::kFirst, alignment_, mixed);
  const LayerRule secondRule = LayerRuleOf(LayerSlot::kSecond, alignment_, mixed);

  // The first picture whole, through its rule once, or by rows where its
  // layer is the picture itself.
  draw::Bitmap* firstWhole = pictures_[kFirst].m_hObject;
  // A streamed first picture is read band by band. That serves only a layer that does not
  // resample; one that resamples needs the whole picture.
  if (firstWhole == nullptr && layer.Resamples()) return false;
  if (firstWhole != nullptr &&
      !ApplyRuleInPlace(firstWhole->MutablePixels(), firstSize.width, firstSize.height, firstRule)) {
    return false;
  }
  // Rows come from the bitmap when one is held, and otherwise from the slot's feed.
  PictureRows firstRows(firstWhole, firstSize, firstWhole != nullptr ? RowFeed{} : streamed_[kFirst]->feed);
  PictureRows secondRows(pictures_[kSecond].m_hObject, secondSize,
                         streamed_[kSecond] ? streamed_[kSecond]->feed : RowFeed{});

  // A band is never taller than the rectangle, so the buffers below are not oversized.
  bandRows = std::min(bandRows, rect.Height());
  const std::size_t bandWords = static_cast<std::size_t>(rect.Width()) * static_cast<std::size_t>(bandRows);
  draw::OwnedBitmap band(draw::CreateBitmap(rect.Width(), bandRows, draw::Fill::Zeroed));
  if (band == nullptr) return false;
  const draw::Rect full{0, 0, g.size.width, g.size.height};
  const std::size_t streamedFirstWidth = firstWhole == nullptr ? static_cast<std::size_t>(firstSize.width) : 0;
  // Room for the first picture's full-width rows is needed only when it is streamed. Otherwise
  // this stays empty.
  std::vector<std::uint32_t> firstHeld(streamedFirstWidth * static_cast<std::size_t>(bandRows));
  std::vector<std::uint32_t> firstLayer(bandWords);
  std::vector<std::uint32_t> secondHeld(static_cast<std::size_t>(secondSize.width) * static_cast<std::size_t>(bandRows));
  for (int top = rect.top; top < rect.bottom; top += bandRows) {
    const int rows = std::min(bandRows, rect.bottom - top);
    // The last band may be shorter. With a rectangle 250 rows high and bands of 100, the bands are
    // 100, 100 and 50, and only the last is reallocated.
    if (rows != band->Height()) band.reset(draw::CreateBitmap(rect.Width(), rows, draw::Fill::Zeroed));
    if (band == nullptr) return false;
    std::uint32_t* out = band->MutablePixels();
    if (out == nullptr) return false;
    // The band is reused, so it is cleared each time. Pixels outside the full picture stay zero.
    std::fill(out, out + static_cast<std::size_t>(rect.Width()) * rows, 0u);
    // The window is the part of this band that lies inside the full picture; the rectangle may
    // reach beyond it.
    const draw::Rect window = draw::IntersectRect(draw::Rect{rect.left, top, rect.right, top + rows}, full);
    if (!window.IsEmpty()) {
      const std::size_t n = static_cast<std::size_t>(window.Width());
      if (firstWhole != nullptr) {
        layer.Make(firstWhole->Pixels(), draw::Rect{0, 0, firstSize.width, firstSize.height}, firstSize.width,
                   window, firstLayer.data(), n);
      } else {
        // A streamed first picture supplies just the window's rows, across its full width. Those
        // rows go through the rule, and then Make is told which rows it was given.
        if (!firstRows.Read(window.top, window.bottom, firstHeld.data())) return false;
        if (!ApplyRuleInPlace(firstHeld.data(), firstSize.width, window.Height(), firstRule)) return false;
        layer.Make(firstHeld.data(), draw::Rect{0, window.top, firstSize.width, window.bottom}, firstSize.width,
                   window, firstLayer.data(), n);
      }
      // The second picture's rows the band lays, through their rule.
      int secondFirst = -1, secondEnd = -1;
      // This collects the span of second-picture rows that the window's rows map to. Rows with no
      // second-picture row are skipped.
      for (int row = window.top; row < window.bottom; ++row) {
        const int from = SecondRowOf(row, g.placement, secondSize.height);
        if (from < 0) continue;
        if (secondFirst < 0) secondFirst = from;
        secondEnd = from + 1;
      }
      if (secondFirst >= 0) {
        if (!secondRows.Read(secondFirst, secondEnd, secondHeld.data())) return false;
        // Each band's freshly read second rows go through the second layer's rule.
        if (!ApplyRuleInPlace(secondHeld.data(), secondSize.width, secondEnd - secondFirst, secondRule)) return false;
      }
      const std::size_t outStride = static_cast<std::size_t>(rect.Width());
      // Second rows are looked up relative to the first one read. The window is written at its
      // offset inside the band, for example window.left - rect.left columns in.
      CombineWindowRows(
          firstLayer.data(), window,
          [&](int r) { return secondHeld.data() + static_cast<std::size_t>(r - secondFirst) * secondSize.width; },
          secondSize, nullptr, g.placement, blend,
          out + static_cast<std::size_t>(window.top - top) * outStride + (window.left - rect.left), outStride);
    }
    // A sink that returns false stops the render, and it then fails.
    if (!sink(*band)) return false;
  }
  return true;
}

}  // namespace compose
