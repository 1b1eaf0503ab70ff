#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace compose {

// What one job of the engine (load a pair, compose it, save it) holds at
// its peak, per pixel of the pair (both pictures' pixels together):
// measured by bench/e2e.sh on a 24-megapixel pair, the decoded pictures,
// the layers, the destination array and the codecs' buffers. The one
// place the figure lives; lower it here when the engine needs less.
constexpr double kPeakBytesPerPairPixel = 10.4;

// The peak a job on pictures of these sizes needs, in bytes.
std::uint64_t PeakBytesOfJob(std::int64_t firstPixels, std::int64_t secondPixels);

// What the process can still have: the system's MemAvailable, and no more
// than the room left under the process's own address-space limit
// (RLIMIT_AS) where one is set. Nothing when the system does not say.
std::optional<std::uint64_t> AvailableMemory();

// The parts of it, from the texts of /proc/meminfo and /proc/self/status
// (bytes; nothing when the field is not there).
std::optional<std::uint64_t> MemAvailableIn(std::string_view meminfo);
std::optional<std::uint64_t> AddressSpaceUsedIn(std::string_view status);

// Whether a job's peak fits what is available, with both figures for the
// refusal's words.
struct MemoryVerdict {
  std::uint64_t needed = 0;
  std::uint64_t available = 0;
  bool fits = true;  // also when the available memory is not known
};
MemoryVerdict CheckJobMemory(std::int64_t firstPixels, std::int64_t secondPixels,
                             std::optional<std::uint64_t> available = AvailableMemory());

}  // namespace compose
