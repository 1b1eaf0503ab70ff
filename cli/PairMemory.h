#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>

#include "cli/FolderPairing.h"
#include "compose/JobMemory.h"

namespace cli {

// A pair's peak by the engine's one rule (compose::PeakBytesOfJob), from
// the sizes its files declare (the two pictures', or the stereo file's
// first view counted twice); a file that declares none counts as ten times
// its bytes.
std::uint64_t EstimatePairBytes(const BatchPair& pair, compose::JobKind kind);

// Memory handed out to the pairs in flight: a pair starts only when its
// estimate fits in what is left, or when no other pair runs (one too large
// for the budget still runs, alone).
class MemoryBudget {
 public:
  explicit MemoryBudget(std::uint64_t total) : total_(total) {}
  void Acquire(std::uint64_t bytes);
  void Release(std::uint64_t bytes);

 private:
  std::mutex mutex_;
  std::condition_variable freed_;
  std::uint64_t total_;
  std::uint64_t inUse_ = 0;
  int running_ = 0;
};

}  // namespace cli
