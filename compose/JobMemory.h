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

// What the process can still have, in the resident bytes the peaks above
// count: the system's MemAvailable, and no more than the room left under
// the process's own address-space limit (RLIMIT_AS) where one is set,
// taken as ResidentShareOfAddressRoom. Nothing when the system does not
// say. The one figure every job is checked against: a single run, the
// window's opens, an export, each pair of a batch and the batch's budget.
std::optional<std::uint64_t> AvailableMemory();

// A job takes more address space than resident memory: every thread's
// stack and allocator arena are reserved whole, and a picture's blocks are
// mapped in full while a decoder or a pass fills them. Of the room under an
// address-space limit, a reserve goes to those, and of the rest the job's
// resident peak may use 1 / kAddressSpacePerResidentByte. Measured under
// ulimit -v (see bench/README.md): two 11585 x 11585 bitmaps saved one
// after the other, reckoned at 1235 MB, failed under 2.8 GB of address
// space and were made under 3.1 GB; (3.1 GB - the reserve) / 1235 MB is
// 2.35.
constexpr std::uint64_t kAddressSpaceReserve = std::uint64_t{256} << 20;
constexpr double kAddressSpacePerResidentByte = 2.4;
std::uint64_t ResidentShareOfAddressRoom(std::uint64_t room);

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
