#pragma once
#include <cstddef>
#include <cstdint>

namespace draw {

// Memory for pixel arrays. Large arrays are mapped with transparent huge
// pages, and released arrays are kept in a small pool for the next array of
// a similar size: touching a fresh 96 MB mapping costs several times more in
// page faults than copying a picture into one already mapped.
//
// Every function returns nullptr when memory cannot be had; none throws.
struct PixelBlock {
  std::uint32_t* data = nullptr;
  std::size_t capacity = 0;  // in pixels
};

enum class Fill { Zeroed, Undefined };

PixelBlock AcquirePixels(std::size_t count, Fill fill);
void ReleasePixels(PixelBlock block);
// A pooled block for count pixels (contents undefined), or none when the
// pool holds none that fits: never maps new memory.
PixelBlock TakePooledPixels(std::size_t count);
// Whether a block serves count pixels without holding much more: no
// smaller, and at most a quarter of it unused.
bool BlockFits(const PixelBlock& block, std::size_t count);

// Drops every pooled block (for tools that want their memory back).
void TrimPixelPool();
// Bytes held by the pool now.
std::size_t PooledPixelBytes();
// Most bytes the pool keeps; released blocks beyond it are unmapped.
void SetPixelPoolLimit(std::size_t bytes);

}  // namespace draw
