#include "compose/Composition.h"

#include <future>

#include "compose/FitFactor.h"
#include "compose/FullPictureRect.h"
#include "compose/PipelinePass.h"

namespace compose {
namespace {

draw::Size SizeOf(const imaging::CPixelBitmap& bitmap) {
  draw::Size size;
  draw::DescribeBitmap(bitmap.m_hObject, size);
  return size;
}

}  // namespace

Composition::Composition(draw::COLORREF faceColor) : faceColor_(faceColor & 0x00FFFFFFu) {}

files::LoadError Composition::Load(Slot slot, const std::string& path) {
  files::LoadResult result = files::LoadPicture(path, 0xFFFFFF);
  if (result.ok()) SetPicture(slot, std::move(result.picture));
  return result.error;
}

Composition::PairLoad Composition::LoadPair(const std::string& first, const std::string& second,
                                            std::int64_t maxPixels) {
  // Decoding is most of a load and the two files are independent: one on
  // each core.
  std::future<files::LoadResult> other = std::async(
      std::launch::async, [&second, maxPixels] { return files::LoadPicture(second, 0xFFFFFF, maxPixels); });
  files::LoadResult one = files::LoadPicture(first, 0xFFFFFF, maxPixels);
  files::LoadResult two = other.get();
  if (one.ok()) SetPicture(kFirst, std::move(one.picture));
  if (two.ok()) SetPicture(kSecond, std::move(two.picture));
  return PairLoad{one.error, two.error, one.size, two.size};
}

void Composition::SetAlignment(const Alignment& alignment) {
  if (alignment.mode != alignment_.mode && !customMatrices_) mixer_ = AnaglyphMixer::ForMode(alignment.mode);
  alignment_ = alignment;
}

void Composition::SetCustomMatrices(const std::optional<MixMatrices>& matrices) {
  customMatrices_ = matrices;
  mixer_ = matrices ? AnaglyphMixer::InLinearLight(*matrices) : AnaglyphMixer::ForMode(alignment_.mode);
}

LayerBlend Composition::Blend() const {
  if (!customMatrices_ && alignment_.mode == AnaglyphMode::Colour) return LayerBlend{};
  return LayerBlend{&mixer_, alignment_.swap};
}

void Composition::SetPicture(Slot slot, draw::OwnedBitmap picture) {
  if (picture == nullptr) return;
  pictures_[slot].DeleteObject();
  pictures_[slot].Attach(picture.release());
}

bool Composition::HasPair() const {
  return pictures_[kFirst].m_hObject != nullptr && pictures_[kSecond].m_hObject != nullptr;
}

// The composer's layers: the first red (cyan when swapped) and turned, the
// second the other colour; grey first when asked; both at the first
// picture's scale. Screen layers turn by the nearest pixel and keep their
// stages; saved ones turn with weighted sampling and keep nothing.
void Composition::BuildLayers(Layers& layers, double scale, bool screen) {
  PipelineSwitches first;
  first.gray = alignment_.gray;
  first.scale = screen && scale != 1.0;  // a pane's fit factor is always below 1
  first.factor = scale;
  // The colour anaglyph splits the layers into their channels; every other
  // mode mixes them in full colour.
  first.channel = Blend().mixer == nullptr;
  first.keepCyan = alignment_.swap;
  first.rotate = true;
  first.angle = alignment_.angle;
  first.weighted = !screen;
  first.fill = faceColor_;
  stages_.Run(LayerStageCache::kFirstLayer, layers.first, &pictures_[kFirst], PassesOf(first), screen);

  PipelineSwitches second = first;
  second.keepCyan = !alignment_.swap;
  second.rotate = false;
  stages_.Run(LayerStageCache::kSecondLayer, layers.second, &pictures_[kSecond], PassesOf(second), screen);

  const draw::Size grow = LayerGrowth(SizeOf(layers.first), SizeOf(pictures_[kFirst]), scale);
  layers.placement = PlaceFirstLayer(alignment_.shiftX, alignment_.shiftY, scale, grow.width, grow.height);
}

PaneRender Composition::RenderPane(int width, int height) {
  PaneRender render;
  render.pixels.reset(draw::CreateBitmap(width, height, draw::Fill::Undefined));
  if (render.pixels == nullptr) return render;
  draw::Bitmap& pane = *render.pixels;
  draw::FillSolidRect(pane, draw::Rect{0, 0, width, height}, faceColor_);
  draw::Surface surface(pane);
  DrawPaneFrame(surface, draw::Rect{0, 0, width, height});
  if (!HasPair()) return render;

  const draw::Size pic = SizeOf(pictures_[kFirst]);
  double scale = 1.0;
  if (!FitFactor(pic.width, pic.height, width, height, scale)) scale = 1.0;
  Layers layers(arrays_);
  BuildLayers(layers, scale, true);
  DrawLayersOnPane(pane, layers.first.m_hObject, layers.second.m_hObject, layers.placement, Blend());
  render.scale = scale;
  render.placement = layers.placement;
  return render;
}

void Composition::ComposeWhole(Layers& layers) {
  BuildLayers(layers, 1.0, false);
  BlendSecondIntoFirst(*layers.first.m_hObject, *layers.second.m_hObject, layers.placement, Blend());
  // Its memory goes before the whole picture is handed on or cut.
  layers.second.DeleteObject();
}

draw::OwnedBitmap Composition::RenderFull() {
  if (!HasPair()) return nullptr;
  Layers layers(arrays_);
  ComposeWhole(layers);
  return draw::OwnedBitmap(layers.first.Detach());
}

draw::OwnedBitmap Composition::RenderRegion(const MarkedCorners& corners, double paneScale) {
  if (!HasPair()) return nullptr;
  Layers layers(arrays_);
  ComposeWhole(layers);
  return draw::OwnedBitmap(CropMarkedRegion(*layers.first.m_hObject, corners, paneScale, layers.placement));
}

draw::OwnedBitmap Composition::RenderFullRect(const draw::Rect& rect) const {
  if (!HasPair()) return nullptr;
  return compose::RenderFullRect(*pictures_[kFirst].m_hObject, *pictures_[kSecond].m_hObject, alignment_, faceColor_,
                                 rect, Blend());
}

}  // namespace compose
