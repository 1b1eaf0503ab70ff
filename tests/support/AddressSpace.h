#pragma once
#include <unistd.h>

#include <cstddef>
#include <cstdio>

// For tests that cap a child process's address space to make memory run
// out: what the process has mapped now, and whether the address sanitizer,
// which does not mix with such a cap, is built in.
#if defined(__SANITIZE_ADDRESS__)
#define TAVRIN_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVRIN_UNDER_ASAN 1
#endif
#endif

namespace testsupport {

inline std::size_t MappedBytes() {
  long pages = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
    std::fclose(f);
  }
  return static_cast<std::size_t>(pages) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace testsupport
