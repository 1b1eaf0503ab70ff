#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace compose {

// How a job holds its pictures, which sets its peak.
enum class JobKind {
  // Both pictures are held while the 3D picture is made: the window, an
  // alignment, a stereo file's two views, an export, a pane.
  kHoldsBothPictures,
  // A save of two files and nothing else (tavrin-cli's plain run, whole or
  // a region marked at full size): the second picture is read once the
  // first has gone into the 3D picture.
  kOneAfterTheOther,
};

// What a job holds at its peak, per pixel of the pair (both pictures'
// pixels together), for each kind: the one rule for refusing a job the
// memory cannot hold and for the batch's budget. Measured with
// /usr/bin/time's peak resident set (see bench/README.md): one after the
// other, the first picture and the 3D picture at once (bench/e2e.sh, 24
// megapixels, 4.49); holding both, the two pictures, the layers and the
// working arrays (bench/e2e.sh before the save read its pictures one after
// the other, 10.44; --auto on 12 megapixels, 7.7).
double PeakBytesPerPairPixel(JobKind kind);

// The peak a job on pictures of these sizes needs, in bytes.
std::uint64_t PeakBytesOfJob(std::int64_t firstPixels, std::int64_t secondPixels,
                             JobKind kind = JobKind::kHoldsBothPictures);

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
                             std::optional<std::uint64_t> available = AvailableMemory(),
                             JobKind kind = JobKind::kHoldsBothPictures);

}  // namespace compose
