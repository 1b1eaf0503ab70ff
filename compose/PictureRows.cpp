#include "compose/PictureRows.h"

#include <algorithm>
#include <utility>

namespace compose {

PictureRows::PictureRows(const draw::Bitmap* whole, draw::Size size, RowFeed feed)
    : whole_(whole), size_(size), feed_(std::move(feed)) {}

bool PictureRows::Read(int first, int end, std::uint32_t* out) {
  if (first < 0 || end > size_.height || first >= end) return first == end;
  const std::size_t width = static_cast<std::size_t>(size_.width);
  if (whole_ != nullptr) {
    std::copy_n(whole_->Row(first), width * static_cast<std::size_t>(end - first), out);
    return true;
  }
  if (first < next_ || !feed_) return false;
  // The rows above go through the same buffer, as many at a time as it holds.
  while (next_ < first) {
    const int rows = std::min(first - next_, end - first);
    if (!feed_(out, width, rows)) return false;
    next_ += rows;
  }
  if (!feed_(out, width, end - first)) return false;
  next_ = end;
  return true;
}

}  // namespace compose
