#pragma once
#include <memory>

#include "draw/Bitmap.h"

namespace files {

struct BitmapDeleter {
  void operator()(draw::Bitmap* bitmap) const { draw::DeleteBitmap(bitmap); }
};

// One picture of the drawing layer owned by whoever holds this; release()
// hands the handle on (to a bitmap object's Attach, for instance).
using OwnedBitmap = std::unique_ptr<draw::Bitmap, BitmapDeleter>;

}  // namespace files
