#include "draw/PixelMemory.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <vector>

namespace draw {
namespace {

constexpr std::size_t kMappedThresholdBytes = 2u << 20;
std::size_t g_poolLimitBytes = std::size_t{512} << 20;

// Pictures are made on more than one thread (the two views of a stereo
// file decode side by side), so the pool is shared under a lock.
struct Pool {
  std::mutex lock;
  std::vector<PixelBlock> blocks;
  std::size_t bytes = 0;
  ~Pool() {
    for (PixelBlock& b : blocks) {
      munmap(b.data, b.capacity * 4);
    }
  }
};

Pool& ThePool() {
  static Pool pool;
  return pool;
}

bool IsMapped(std::size_t capacity) { return capacity * 4 >= kMappedThresholdBytes; }

void FreeBlock(PixelBlock block) {
  if (block.data == nullptr) return;
  if (IsMapped(block.capacity)) {
    munmap(block.data, block.capacity * 4);
  } else {
    std::free(block.data);
  }
}

// A fresh block is mapped an eighth larger than asked: pages never touched
// cost nothing, and once the block is released it can serve a slightly
// larger picture (a layer turned a little further) instead of a fresh
// mapping, whose first touch costs far more than a copy.
PixelBlock MapBlock(std::size_t count) {
  const std::size_t capacity = count + count / 8;
  const std::size_t bytes = capacity * 4;
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return {};
  madvise(p, bytes, MADV_HUGEPAGE);
  return {static_cast<std::uint32_t*>(p), capacity};
}

// Takes the first pooled block that fits; none when there is none.
PixelBlock TakeFromPool(std::size_t count) {
  Pool& pool = ThePool();
  const std::lock_guard<std::mutex> held(pool.lock);
  for (std::size_t i = 0; i < pool.blocks.size(); ++i) {
    if (BlockFits(pool.blocks[i], count)) {
      PixelBlock b = pool.blocks[i];
      pool.blocks.erase(pool.blocks.begin() + static_cast<std::ptrdiff_t>(i));
      pool.bytes -= b.capacity * 4;
      return b;
    }
  }
  return {};
}

}  // namespace

// A pooled block serves a request no smaller than it and at most a quarter
// larger, so that recycling never holds much more memory than asked for.
bool BlockFits(const PixelBlock& b, std::size_t count) {
  return b.capacity >= count && b.capacity - count <= b.capacity / 4;
}

PixelBlock TakePooledPixels(std::size_t count) {
  if (count == 0 || !IsMapped(count)) return {};
  return TakeFromPool(count);
}

PixelBlock AcquirePixels(std::size_t count, Fill fill) {
  if (count == 0) count = 1;
  if (count > std::numeric_limits<std::size_t>::max() / 8) return {};
  if (!IsMapped(count)) {
    void* p = fill == Fill::Zeroed ? std::calloc(count, 4) : std::malloc(count * 4);
    if (p == nullptr) return {};
    return {static_cast<std::uint32_t*>(p), count};
  }
  PixelBlock b = TakeFromPool(count);
  if (b.data != nullptr) {
    if (fill == Fill::Zeroed) std::memset(b.data, 0, count * 4);
    return b;
  }
  return MapBlock(count);  // fresh anonymous mappings are zeroed
}

void ReleasePixels(PixelBlock block) {
  if (block.data == nullptr) return;
  if (!IsMapped(block.capacity)) {
    FreeBlock(block);
    return;
  }
  Pool& pool = ThePool();
  const std::lock_guard<std::mutex> held(pool.lock);
  const std::size_t bytes = block.capacity * 4;
  // Oldest blocks go first when the pool would grow past its limit.
  while (!pool.blocks.empty() && pool.bytes + bytes > g_poolLimitBytes) {
    pool.bytes -= pool.blocks.front().capacity * 4;
    FreeBlock(pool.blocks.front());
    pool.blocks.erase(pool.blocks.begin());
  }
  if (bytes > g_poolLimitBytes) {
    FreeBlock(block);
    return;
  }
  pool.blocks.push_back(block);
  pool.bytes += bytes;
}

void TrimPixelPool() {
  Pool& pool = ThePool();
  const std::lock_guard<std::mutex> held(pool.lock);
  for (PixelBlock& b : pool.blocks) FreeBlock(b);
  pool.blocks.clear();
  pool.bytes = 0;
}

std::size_t PooledPixelBytes() {
  Pool& pool = ThePool();
  const std::lock_guard<std::mutex> held(pool.lock);
  return pool.bytes;
}

void SetPixelPoolLimit(std::size_t bytes) {
  Pool& pool = ThePool();
  const std::lock_guard<std::mutex> held(pool.lock);
  g_poolLimitBytes = bytes;
  while (!pool.blocks.empty() && pool.bytes > g_poolLimitBytes) {
    pool.bytes -= pool.blocks.front().capacity * 4;
    FreeBlock(pool.blocks.front());
    pool.blocks.erase(pool.blocks.begin());
  }
}

}  // namespace draw
