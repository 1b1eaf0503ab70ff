// A job's peak from the pictures' sizes, against what the system says is
// available.
#include <gtest/gtest.h>

#include "compose/JobMemory.h"

namespace {

TEST(JobMemory, ReadsTheSystemsFiguresAndWeighsAJob) {
  const char* meminfo = "MemTotal:       24683532 kB\nMemFree:        23640976 kB\nMemAvailable:   24188300 kB\n";
  EXPECT_EQ(compose::MemAvailableIn(meminfo), std::uint64_t{24188300} * 1024);
  EXPECT_EQ(compose::AddressSpaceUsedIn("Name:\ttavrin\nVmPeak:\t  300 kB\nVmSize:\t  250 kB\n"), 250u * 1024);
  EXPECT_EQ(compose::MemAvailableIn("MemAvailableX: 5 kB\nMemTotal: 9 kB\n"), std::nullopt);
  EXPECT_EQ(compose::MemAvailableIn("MemAvailable: lots\n"), std::nullopt);

  // A 24-megapixel pair, as the engine's figure was measured on.
  constexpr std::int64_t k24Mp = 6000 * 4000;
  EXPECT_EQ(compose::PeakBytesOfJob(k24Mp, k24Mp), 499200000u);
  const struct {
    std::optional<std::uint64_t> available;
    bool fits;
  } cases[] = {{499200000u, true}, {499199999u, false}, {std::nullopt, true}};
  for (const auto& c : cases) {
    const compose::MemoryVerdict verdict = compose::CheckJobMemory(k24Mp, k24Mp, c.available);
    EXPECT_EQ(verdict.fits, c.fits);
    EXPECT_EQ(verdict.needed, 499200000u);
    EXPECT_EQ(verdict.available, c.available.value_or(0));
  }
  EXPECT_TRUE(compose::AvailableMemory().has_value()) << "Linux says, in /proc/meminfo";
}

}  // namespace
