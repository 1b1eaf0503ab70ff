/*
 * Checks that ForEachBand hands each item of a count to the callback exactly once, in bands whose
 * begin never passes their end, for empty and odd counts and for several minimum band sizes; and
 * that an exception from one band reaches the caller only after the other bands have finished.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <new>
#include <thread>
#include <vector>

#include "imaging/ParallelBands.h"

namespace {

TEST(ForEachBand, VisitsEveryItemOnceInContiguousBands) {
  for (std::size_t count : {0u, 1u, 7u, 1000u, 1001u}) {
    for (std::size_t minPerBand : {0u, 1u, 100u, 5000u}) {
      std::vector<std::atomic<int>> visits(count);
      imaging::ForEachBand(count, minPerBand, [&](std::size_t begin, std::size_t end) {
        ASSERT_LE(begin, end);
        for (std::size_t i = begin; i < end; ++i) ++visits[i];
      });
      for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(visits[i], 1) << count << " / " << minPerBand << ": " << i;
    }
  }
}

TEST(ForEachBand, AFailingBandReachesTheCallerAfterAllBandsEnd) {
  std::atomic<int> finished{0};
  EXPECT_THROW(imaging::ForEachBand(1000, 1,
                                    [&](std::size_t begin, std::size_t) {
                                      if (begin == 0) throw std::bad_alloc();
                                      ++finished;
                                    }),
               std::bad_alloc);
  // Every other band ran to its end.
  const unsigned cores = std::max(1u, std::min(std::thread::hardware_concurrency(), 8u));
  // This expects 1000 items to form one band per counted core, capped at 8, and only the band that
  // starts at 0 throws.
  EXPECT_EQ(finished, static_cast<int>(cores) - 1);
}

}  // namespace
