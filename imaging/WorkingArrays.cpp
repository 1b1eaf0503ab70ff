#include "imaging/WorkingArrays.h"

#include <new>

namespace imaging {
namespace {

draw::PixelBlock Acquire(std::size_t pixels, draw::Fill fill) {
  draw::PixelBlock block = draw::AcquirePixels(pixels, fill);
  if (block.data == nullptr) throw std::bad_alloc();
  return block;
}

void Replace(draw::PixelBlock& block, int& capacity, std::size_t count, draw::Fill fill) {
  // The new array is had before the old one goes, so that a failure leaves
  // a valid array behind.
  const draw::PixelBlock grown = Acquire(count, fill);
  draw::ReleasePixels(block);
  block = grown;
  capacity = static_cast<int>(count);
}

}  // namespace

WorkingArrays::WorkingArrays() {
  const std::size_t count = kInitialPixels;
  const draw::PixelBlock source = Acquire(count, draw::Fill::Zeroed);
  try {
    destBlock_ = Acquire(count, draw::Fill::Zeroed);
  } catch (...) {
    draw::ReleasePixels(source);
    throw;
  }
  sourceBlock_ = source;
  sourceCapacity_ = kInitialPixels;
  destCapacity_ = kInitialPixels;
}

WorkingArrays::~WorkingArrays() {
  draw::ReleasePixels(sourceBlock_);
  draw::ReleasePixels(destBlock_);
}

void WorkingArrays::GrowSource(std::size_t pixels, draw::Fill fill) {
  Replace(sourceBlock_, sourceCapacity_, pixels, fill);
}

void WorkingArrays::GrowDest(std::size_t pixels, draw::Fill fill) { Replace(destBlock_, destCapacity_, pixels, fill); }

draw::HBITMAP WorkingArrays::TakeDestPixelsAsBitmap(int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (!draw::BlockFits(destBlock_, count)) return nullptr;
  // A pooled block, or else a fresh mapping: its pages cost nothing until a
  // later run touches them, where copying the result out would touch a whole
  // picture's worth now and keep the array's too.
  const draw::PixelBlock replacement =
      draw::AcquirePixels(static_cast<std::size_t>(destCapacity_), draw::Fill::Undefined);
  if (replacement.data == nullptr) return nullptr;
  draw::HBITMAP result = draw::CreateBitmapOver(width, height, destBlock_);
  if (result == nullptr) {
    draw::ReleasePixels(replacement);
    return nullptr;
  }
  destBlock_ = replacement;
  return result;
}

}  // namespace imaging
