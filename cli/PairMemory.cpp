#include "cli/PairMemory.h"

#include <string>

#include "files/DeclaredSize.h"
#include "files/FileBytes.h"

namespace cli {
namespace {

constexpr std::uint64_t kBytesPerUndeclaredFileByte = 10;

// The pixels a file declares, and how many views it holds them for.
std::uint64_t DeclaredBytes(const std::string& path, int views) {
  files::FileBytes bytes;
  if (!bytes.Map(path)) return 0;
  const std::optional<files::PictureSize> size = files::DeclaredPictureSize(bytes.Span());
  if (!size) return bytes.Span().size() * kBytesPerUndeclaredFileByte;
  const std::uint64_t pixels = static_cast<std::uint64_t>(size->Pixels());
  return pixels * static_cast<std::uint64_t>(views) * kPeakBytesPerPairPixel;
}

}  // namespace

std::uint64_t EstimatePairBytes(const BatchPair& pair) {
  // A multi-picture file's first frame is one view of two; a side-by-side
  // file's one frame already holds both, and an estimate had better err
  // large.
  if (pair.IsStereoFile()) return DeclaredBytes(pair.first, 2);
  return DeclaredBytes(pair.first, 1) + DeclaredBytes(pair.second, 1);
}

void MemoryBudget::Acquire(std::uint64_t bytes) {
  std::unique_lock<std::mutex> lock(mutex_);
  freed_.wait(lock, [&] { return running_ == 0 || inUse_ + bytes <= total_; });
  inUse_ += bytes;
  ++running_;
}

void MemoryBudget::Release(std::uint64_t bytes) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    inUse_ -= bytes;
    --running_;
  }
  freed_.notify_all();
}

}  // namespace cli
