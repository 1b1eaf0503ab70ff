/*
 * Reports the widest hand-vectorised loops usable: the processor's support, probed once on the
 * first call, capped by a process-wide limit that LimitVectorLoops can lower or raise at any time.
 */
#include "imaging/VectorPaths.h"

#include <algorithm>
#include <atomic>

namespace imaging {
namespace {

VectorLoops ProcessorVectorLoops() {
#if defined(__x86_64__) && defined(__GNUC__)
  __builtin_cpu_init();
  // Wide512 is reported only on top of AVX2, and only when all four AVX-512 subsets are present.
  if (!__builtin_cpu_supports("avx2")) return VectorLoops::Portable;
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
      __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512bw")) {
    return VectorLoops::Wide512;
  }
  return VectorLoops::Wide256;
#else
  return VectorLoops::Portable;
#endif
}

// Starting at the widest kind, the limit leaves the processor alone to decide.
std::atomic<int> g_limit{static_cast<int>(VectorLoops::Wide512)};

}  // namespace

VectorLoops UsableVectorLoops() {
  static const VectorLoops present = ProcessorVectorLoops();
  return static_cast<VectorLoops>(std::min(static_cast<int>(present), g_limit.load(std::memory_order_relaxed)));
}

void LimitVectorLoops(VectorLoops widest) { g_limit.store(static_cast<int>(widest), std::memory_order_relaxed); }

}  // namespace imaging
