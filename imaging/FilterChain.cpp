#include <algorithm>
#include <cstdint>
#include <tuple>

#include "imaging/ChannelFilter.h"
#include "imaging/GrayFilter.h"
#include "imaging/PixelBitmap.h"
#include "imaging/PixelFilter.h"
#include "imaging/PixelRange.h"
#include "imaging/RotateFilter.h"
#include "imaging/ScaleFilter.h"
#include "imaging/WarpFilter.h"
#include "imaging/WorkingArrays.h"

namespace imaging {
namespace {

// Pre-fills `count` destination pixels with the fill colour before `filter`
// writes `outputCount` of them. Pixels the filter is bound to overwrite are
// left out: the array ends up exactly as if all had been filled.
void PreFill(Pixel32* dest, const CPixelFilter& filter, std::size_t count, std::size_t outputCount,
             COLORREF color) {
  const std::size_t overwritten = filter.WritesEveryPixel() ? std::min(count, outputCount) : 0;
  FillPixelRange(dest + overwritten, count - overwritten, color);
}

}  // namespace

bool CPixelBitmap::ApplyFilters(const FilterList& filters) {
  if (m_hObject == nullptr) return false;
  const int filterCount = filters.GetCount();
  if (filterCount == 0) return true;
  draw::Size picture;
  if (!draw::DescribeBitmap(m_hObject, picture)) return false;

  // Every output size is known before any pixel work, so the destination
  // array grows at most once per run: to the largest width met times the
  // largest height met, taken separately.
  int w = picture.width;
  int h = picture.height;
  int maxW = w;
  int maxH = h;
  std::pair<int, int> firstOutput;
  for (int i = 0; i < filterCount; ++i) {
    if (filters.GetAt(i) == nullptr) return false;  // no filter to run: fail, not crash
    std::tie(w, h) = filters.GetAt(i)->GetOutputSize(w, h);
    if (i == 0) firstOutput = {w, h};
    maxW = std::max(maxW, w);
    maxH = std::max(maxH, h);
  }

  // The first filter reads the picture's own pixels, which no filter
  // writes: copying them into the source array first would give it the same
  // input. The array still grows exactly as that copy would grow it.
  ReserveSourceForPicture();
  WorkingArrays& arrays = workingArrays();
  const Pixel32* const pictureInput = reinterpret_cast<const Pixel32*>(m_hObject->Pixels());
  // maxW and maxH are at least the picture's own sides, so at least 1. An
  // area the drawing layer could never hold as a bitmap fails here, before
  // the array would be grown to it.
  const std::uint64_t area = static_cast<std::uint64_t>(maxW) * static_cast<std::uint64_t>(maxH);
  if (area > draw::kMaxBitmapPixels) return false;
  if (static_cast<std::uint64_t>(arrays.destCapacity()) < area) {
    arrays.GrowDest(area, draw::Fill::Undefined);  // all filled just below
  }
  // A shrink run alone needs only its small output filled, not the whole
  // area its full-size input spans.
  const std::size_t firstOutputCount = PixelCountOf(firstOutput.first, firstOutput.second);
  const bool outputOnly = filterCount == 1 && filters.GetAt(0)->KeepsToItsOutput();
  PreFill(arrays.dest(), *filters.GetAt(0), outputOnly ? std::min<std::size_t>(area, firstOutputCount) : area,
          firstOutputCount, m_fillColor);

  w = picture.width;
  h = picture.height;
  for (int i = 0; i < filterCount; ++i) {
    CPixelFilter* filter = filters.GetAt(i);
    const auto [outW, outH] = filter->GetOutputSize(w, h);
    if (i > 0) {
      // The previous output becomes this filter's input; only its own w*h
      // destination pixels are reset, any beyond keep this run's fill.
      const std::size_t count = PixelCountOf(w, h);
      if (static_cast<std::size_t>(arrays.sourceCapacity()) < count) {
        arrays.GrowSource(count, draw::Fill::Undefined);  // overwritten below
      }
      CopyPixelRange(arrays.source(), arrays.dest(), count);
      PreFill(arrays.dest(), *filter, count, PixelCountOf(outW, outH), m_fillColor);
    }
    const Pixel32* input = i == 0 ? pictureInput : arrays.source();
    const bool processed = filter->Process(input, w, h, arrays.dest(), outW, outH);
    w = outW;
    h = outH;
    if (!processed) return false;
  }

  // The result: a new bitmap of the last output size holding the first w*h
  // destination pixels. The drawing layer refuses a side of 0 or less, so an
  // empty output fails here and the picture stays.
  // A picture about as large as the destination array takes the array's
  // memory over instead of a copy of it.
  HBITMAP result = arrays.TakeDestPixelsAsBitmap(w, h);
  if (result == nullptr) {
    result = draw::CreateBitmap(w, h, draw::Fill::Undefined);
    if (result == nullptr) return false;
    draw::BITMAPINFOHEADER header;
    if (MakeDibHeader(header, result) == 0 || !WriteBitmapPixels(result, arrays.dest())) {
      draw::DeleteBitmap(result);
      return false;
    }
  }
  DeleteObject();
  return Attach(result);
}

bool CPixelBitmap::ApplyFilter(CPixelFilter* filter) {
  FilterList filters;
  filters.Append(filter);
  return ApplyFilters(filters);
}

bool CPixelBitmap::Rotate(double angle, bool weighted, COLORREF fill) {
  CRotateFilter filter(angle, weighted ? 1 : 0, fill);
  return ApplyFilter(&filter);
}

bool CPixelBitmap::ApplyWarp(const Warp& warp, bool weighted, COLORREF fill) {
  CWarpFilter filter(warp, weighted ? 1 : 0, fill);
  return ApplyFilter(&filter);
}

bool CPixelBitmap::Gray() {
  CGrayFilter filter;
  return ApplyFilter(&filter);
}

bool CPixelBitmap::Scale(double factor) {
  CScaleFilter filter(factor);
  return ApplyFilter(&filter);
}

bool CPixelBitmap::Channel(bool keepCyan) {
  CChannelFilter filter(keepCyan ? 1 : 0);
  return ApplyFilter(&filter);
}

}  // namespace imaging
