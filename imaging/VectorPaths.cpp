#include "imaging/VectorPaths.h"

#include <atomic>

namespace imaging {
namespace {

bool ProcessorHasWideVectors() {
#if defined(__x86_64__) && defined(__GNUC__)
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

std::atomic<bool> g_allowed{true};

}  // namespace

bool WideVectorsUsable() {
  static const bool present = ProcessorHasWideVectors();
  return present && g_allowed.load(std::memory_order_relaxed);
}

void AllowWideVectors(bool allowed) { g_allowed.store(allowed, std::memory_order_relaxed); }

}  // namespace imaging
