#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "draw/PixelMemory.h"
#include "draw/Rect.h"

namespace draw {

class PixelStore;

// A picture of the drawing layer: a 32-bit, top-down pixel array, rows
// packed (stride = width), each pixel the bytes blue, green, red and a
// fourth byte that carries no colour and is kept as written.
//
// Pixels are shared between copies made with CloneBitmap until one of them
// is written (copy on write); a reader never sees the difference.
class Bitmap {
 public:
  Bitmap(int width, int height, std::shared_ptr<PixelStore> store);
  ~Bitmap();
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  std::size_t PixelCount() const { return static_cast<std::size_t>(width_) * height_; }

  const std::uint32_t* Pixels() const;
  // Gives this bitmap pixels of its own first; nullptr when that copy cannot
  // be allocated (the bitmap is then unchanged).
  std::uint32_t* MutablePixels();
  const std::uint32_t* Row(int y) const { return Pixels() + static_cast<std::size_t>(y) * width_; }

  bool SharesPixelsWith(const Bitmap& other) const { return store_ == other.store_; }

  // A number no other bitmap and no earlier state of this one ever had: it
  // is new with the bitmap and renewed whenever its pixels are handed out
  // for writing. Whatever is derived from a picture can be kept under it.
  std::uint64_t Version() const { return version_; }

 private:
  friend Bitmap* CloneBitmap(Bitmap* source);
  int width_;
  int height_;
  std::shared_ptr<PixelStore> store_;
  std::uint64_t version_;
};

using HBITMAP = Bitmap*;

// Largest picture the layer makes: its byte size fits the 32-bit size field
// of a bitmap header with room to spare.
constexpr std::size_t kMaxBitmapPixels = std::size_t{1} << 29;

// A new bitmap; nullptr for a side of 0 or less, a picture over
// kMaxBitmapPixels, or memory that cannot be had.
HBITMAP CreateBitmap(int width, int height, Fill fill = Fill::Zeroed);
// A new bitmap whose pixels are the first width*height of a block it takes
// over (the block's capacity at least that); nullptr, the block still the
// caller's, for an invalid size or when memory cannot be had.
HBITMAP CreateBitmapOver(int width, int height, PixelBlock block);
// A bitmap with the same size and pixels, sharing them until either is
// written; nullptr for an invalid source or no memory.
HBITMAP CloneBitmap(HBITMAP source);
// FALSE for a null or unknown handle.
bool DeleteBitmap(HBITMAP bitmap);
// Whether the handle names a live bitmap.
bool IsBitmap(HBITMAP bitmap);
// Width and height; FALSE (size untouched) for a null or unknown handle.
bool DescribeBitmap(HBITMAP bitmap, Size& size);
// Copies rows firstRow .. firstRow+rows-1 as 32-bit top-down pixels into dst
// (width pixels a row). Returns the number of rows copied, 0 on failure.
int ReadBitmapRows(HBITMAP bitmap, int firstRow, int rows, void* dst);
// Writes rows from src into the bitmap; the same counting as the read.
int WriteBitmapRows(HBITMAP bitmap, int firstRow, int rows, const void* src);
// Number of live bitmaps (for leak checks in tests).
std::size_t LiveBitmapCount();

// Sole ownership of a bitmap handle, for values that carry a picture.
struct BitmapDeleter {
  void operator()(HBITMAP bitmap) const { DeleteBitmap(bitmap); }
};
using OwnedBitmap = std::unique_ptr<Bitmap, BitmapDeleter>;

// The owner of one bitmap handle: attaches, detaches and deletes it.
class BitmapObject {
 public:
  BitmapObject() = default;
  virtual ~BitmapObject();
  BitmapObject(const BitmapObject&) = delete;
  BitmapObject& operator=(const BitmapObject&) = delete;

  // Takes ownership; FALSE (nothing taken) for a null handle or when a
  // handle is already attached.
  bool Attach(HBITMAP bitmap);
  // Gives up ownership without deleting; returns the handle.
  HBITMAP Detach();
  // Deletes the handle, if any, and detaches it.
  bool DeleteObject();

  HBITMAP m_hObject = nullptr;
};

}  // namespace draw
