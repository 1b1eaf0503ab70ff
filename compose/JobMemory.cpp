/*
 * Estimates a job's peak resident memory from its two pictures' pixel counts and a measured
 * bytes-per-pixel figure for its kind, and checks it against what the process may still use. That
 * figure comes from MemAvailable in /proc/meminfo, lowered, when an RLIMIT_AS limit is set and
 * /proc/self/status gives VmSize, to the resident share of the address space left under the limit.
 * The /proc parsers are separate so they can be fed text directly.
 */
#include "compose/JobMemory.h"

#include <sys/resource.h>

#include <charconv>
#include <cmath>
#include <string>

#include "files/SmallRegularFile.h"

namespace compose {
namespace {

// The kB figure of a "Name:   1234 kB" line of a /proc text.
std::optional<std::uint64_t> KilobytesField(std::string_view text, std::string_view name) {
  // Walks the text one line at a time; the last line may lack a newline, so end is clamped to the
  // text's size.
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::string_view line = text.substr(at, end - at);
    at = end + 1;
    // The name must be followed at once by ':', so a longer field that only starts with the name
    // is skipped.
    if (!line.starts_with(name) || line.size() == name.size() || line[name.size()] != ':') continue;
    std::string_view value = line.substr(name.size() + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    std::uint64_t kilobytes = 0;
    const auto parsed = std::from_chars(value.data(), value.data() + value.size(), kilobytes);
    // from_chars stops at the " kB" suffix; the check keeps the later multiply from overflowing.
    // Example: "MemAvailable:   1234 kB" gives 1234 * 1024 = 1263616 bytes.
    if (parsed.ec != std::errc{} || kilobytes > UINT64_MAX / 1024) return std::nullopt;
    return kilobytes * 1024;
  }
  return std::nullopt;
}

// Both files are a few kilobytes.
constexpr std::size_t kProcTextBytes = 64 * 1024;

}  // namespace

// The measured peaks of the header's comment, a little over what was seen.
constexpr double kOneAfterTheOtherBytes = 4.6;
constexpr double kHoldsBothPicturesBytes = 10.4;

double PeakBytesPerPairPixel(JobKind kind) {
  return kind == JobKind::kOneAfterTheOther ? kOneAfterTheOtherBytes : kHoldsBothPicturesBytes;
}

std::uint64_t PeakBytesOfJob(std::int64_t firstPixels, std::int64_t secondPixels, JobKind kind) {
  // Negative counts are taken as 0.
  const double pixels = static_cast<double>(std::max<std::int64_t>(firstPixels, 0)) +
                        static_cast<double>(std::max<std::int64_t>(secondPixels, 0));
  // Example: 12 and 12 megapixels, one after the other: 24e6 * 4.6 = 110.4e6 bytes, rounded up.
  return static_cast<std::uint64_t>(std::ceil(pixels * PeakBytesPerPairPixel(kind)));
}

std::optional<std::uint64_t> MemAvailableIn(std::string_view meminfo) {
  return KilobytesField(meminfo, "MemAvailable");
}

std::optional<std::uint64_t> AddressSpaceUsedIn(std::string_view status) { return KilobytesField(status, "VmSize"); }

std::uint64_t ResidentShareOfAddressRoom(std::uint64_t room) {
  // Capping the reserve at the room keeps the subtraction from wrapping: any room under 256 MiB
  // yields 0. Example: 3072 MiB of room gives (3072 - 256) / 2.4, about 1173 MiB.
  const std::uint64_t reserve = std::min(room, kAddressSpaceReserve);
  return static_cast<std::uint64_t>(static_cast<double>(room - reserve) / kAddressSpacePerResidentByte);
}

std::optional<std::uint64_t> AvailableMemory() {
  const std::optional<std::string> meminfo = files::ReadSmallRegularFile("/proc/meminfo", kProcTextBytes);
  std::optional<std::uint64_t> available = meminfo ? MemAvailableIn(*meminfo) : std::nullopt;
  struct rlimit limit {};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    const std::optional<std::string> status = files::ReadSmallRegularFile("/proc/self/status", kProcTextBytes);
    const std::optional<std::uint64_t> used = status ? AddressSpaceUsedIn(*status) : std::nullopt;
    const std::uint64_t cap = limit.rlim_cur;
    // A VmSize already at or over the limit leaves no room at all.
    const std::uint64_t room = ResidentShareOfAddressRoom(used && *used < cap ? cap - *used : 0);
    // Without a readable VmSize the limit is not applied.
    if (used) available = available ? std::min(*available, room) : room;
  }
  return available;
}

MemoryVerdict CheckJobMemory(std::int64_t firstPixels, std::int64_t secondPixels,
                             std::optional<std::uint64_t> available, JobKind kind) {
  MemoryVerdict verdict;
  verdict.needed = PeakBytesOfJob(firstPixels, secondPixels, kind);
  // With nothing known, fits stays true and available stays 0.
  if (!available) return verdict;
  verdict.available = *available;
  verdict.fits = verdict.needed <= verdict.available;
  return verdict;
}

}  // namespace compose
