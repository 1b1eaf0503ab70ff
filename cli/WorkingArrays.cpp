#include "cli/WorkingArrays.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "app/ComposerDlg.h"
#include "imaging/PixelBitmap.h"
#include "imaging/RotateFilter.h"
#include "imaging/SharedPixelBuffers.h"

namespace cli {
namespace {

draw::Size SizeOf(const imaging::CPixelBitmap& bitmap) {
  draw::Size size;
  draw::DescribeBitmap(bitmap.m_hObject, size);
  return size;
}

std::uint64_t Area(std::int64_t width, std::int64_t height) { return static_cast<std::uint64_t>(width * height); }

}  // namespace

void ReserveWorkingArrays(const app::CComposerDlg& dlg) {
  const draw::Size first = SizeOf(dlg.m_firstOriginal);
  const draw::Size second = SizeOf(dlg.m_secondOriginal);
  // The turn's run needs its input's and its output's extent in both sides;
  // every other pass keeps its picture's size.
  const auto [turnedW, turnedH] = imaging::CRotateFilter(dlg.m_angle, 1).GetOutputSize(first.width, first.height);
  const std::uint64_t source = std::max(Area(first.width, first.height), Area(second.width, second.height));
  const std::uint64_t dest =
      std::max(source, Area(std::max(first.width, turnedW), std::max(first.height, turnedH)));
  if (dest > draw::kMaxBitmapPixels) return;
  try {
    if (static_cast<std::uint64_t>(imaging::CPixelBitmap::s_destCapacity) < dest) {
      imaging::GrowSharedDestPixels(dest, draw::Fill::Undefined);
    }
  } catch (const std::bad_alloc&) {
    // The pass will try again with what it needs and report the failure.
  }
}

}  // namespace cli
