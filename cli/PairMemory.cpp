#include "cli/PairMemory.h"

#include <string>

#include "files/DeclaredSize.h"
#include "files/FileBytes.h"

namespace cli {
namespace {

constexpr std::uint64_t kBytesPerUndeclaredFileByte = 10;

// What a file counts for: the pixels it declares, or else its bytes.
struct FileWeight {
  std::int64_t pixels = 0;
  std::uint64_t undeclaredBytes = 0;
};

FileWeight WeightOf(const std::string& path) {
  files::FileBytes bytes;
  if (!bytes.Map(path)) return {};
  const std::optional<files::PictureSize> size = files::DeclaredPictureSize(bytes.Span());
  if (!size) return FileWeight{0, bytes.Span().size() * kBytesPerUndeclaredFileByte};
  return FileWeight{size->Pixels(), 0};
}

}  // namespace

std::uint64_t EstimatePairBytes(const BatchPair& pair, compose::JobKind kind) {
  // A multi-picture file's first frame is one view of two; a side-by-side
  // file's one frame already holds both, and an estimate had better err
  // large.
  const FileWeight first = WeightOf(pair.first);
  const FileWeight second = pair.IsStereoFile() ? first : WeightOf(pair.second);
  return compose::PeakBytesOfJob(first.pixels, second.pixels, kind) + first.undeclaredBytes +
         second.undeclaredBytes;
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
