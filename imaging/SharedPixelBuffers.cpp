/*
 * Keeps CPixelBitmap's two shared working arrays, each as a drawing-layer block held here beside
 * the static pointer and capacity that CPixelBitmap reads. Acquire turns a failed pool request
 * into std::bad_alloc, and the create, grow and free functions keep each block, pointer and
 * capacity in step. TakeDestPixelsAsBitmap hands the destination block to a bitmap and puts a
 * pooled block in its place, so the next run still finds an array of the same capacity.
 */
#include "imaging/SharedPixelBuffers.h"

#include <new>

#include "imaging/PixelBitmap.h"

namespace imaging {
namespace {

// The block behind s_sourcePixels is kept here because releasing goes by block, not by the pixel
// pointer.
draw::PixelBlock g_sourceBlock;
draw::PixelBlock g_destBlock;

draw::PixelBlock Acquire(std::size_t pixels, draw::Fill fill) {
  draw::PixelBlock block = draw::AcquirePixels(pixels, fill);
  if (block.data == nullptr) throw std::bad_alloc();
  return block;
}

void Replace(draw::PixelBlock& block, Pixel32*& pixels, int& capacity, std::size_t count, draw::Fill fill) {
  // The new array is had before the old one goes, so that a failure leaves
  // a valid array behind.
  draw::PixelBlock grown = Acquire(count, fill);
  draw::ReleasePixels(block);
  block = grown;
  pixels = reinterpret_cast<Pixel32*>(grown.data);
  capacity = static_cast<int>(count);
}

}  // namespace

void CreateSharedPixelBuffers(int pixels) {
  const std::size_t count = static_cast<std::size_t>(pixels);
  draw::PixelBlock source = Acquire(count, draw::Fill::Zeroed);
  draw::PixelBlock dest;
  // The globals are assigned only after both blocks are held, so a failure of the second acquire
  // leaves them as they were.
  try {
    dest = Acquire(count, draw::Fill::Zeroed);
  } catch (...) {
    draw::ReleasePixels(source);
    throw;
  }
  g_sourceBlock = source;
  g_destBlock = dest;
  CPixelBitmap::s_sourcePixels = reinterpret_cast<Pixel32*>(source.data);
  CPixelBitmap::s_destPixels = reinterpret_cast<Pixel32*>(dest.data);
  CPixelBitmap::s_sourceCapacity = pixels;
  CPixelBitmap::s_destCapacity = pixels;
}

void FreeSharedPixelBuffers() {
  draw::ReleasePixels(g_sourceBlock);
  draw::ReleasePixels(g_destBlock);
  // Emptied so that TakeDestPixelsAsBitmap's null check sees no destination array.
  g_sourceBlock = {};
  g_destBlock = {};
  CPixelBitmap::s_sourcePixels = nullptr;
  CPixelBitmap::s_destPixels = nullptr;
  CPixelBitmap::s_sourceCapacity = 0;
  CPixelBitmap::s_destCapacity = 0;
}

void GrowSharedSourcePixels(std::size_t pixels, draw::Fill fill) {
  Replace(g_sourceBlock, CPixelBitmap::s_sourcePixels, CPixelBitmap::s_sourceCapacity, pixels, fill);
}

void GrowSharedDestPixels(std::size_t pixels, draw::Fill fill) {
  Replace(g_destBlock, CPixelBitmap::s_destPixels, CPixelBitmap::s_destCapacity, pixels, fill);
}

draw::HBITMAP TakeDestPixelsAsBitmap(int width, int height) {
  if (width <= 0 || height <= 0 || g_destBlock.data == nullptr) return nullptr;
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (!draw::BlockFits(g_destBlock, count)) return nullptr;
  // The replacement has the full capacity, not width*height, so s_destCapacity stays true without
  // being changed.
  const draw::PixelBlock replacement =
      draw::TakePooledPixels(static_cast<std::size_t>(CPixelBitmap::s_destCapacity));
  if (replacement.data == nullptr) return nullptr;
  draw::HBITMAP result = draw::CreateBitmapOver(width, height, g_destBlock);
  // The replacement goes back and g_destBlock is untouched, so the destination array is still the
  // one callers point at.
  if (result == nullptr) {
    draw::ReleasePixels(replacement);
    return nullptr;
  }
  // The old block is not released here: the bitmap now stands over its memory.
  g_destBlock = replacement;
  CPixelBitmap::s_destPixels = reinterpret_cast<Pixel32*>(replacement.data);
  return result;
}

}  // namespace imaging
