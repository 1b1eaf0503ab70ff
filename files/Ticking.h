#pragma once
#include <chrono>
#include <functional>
#include <future>
#include <system_error>

namespace files {

// Called on the caller's thread, about every interval, while slow work (a
// save, a load) runs on a thread of its own, with the time since it
// started: enough for a host to show that it is still working (after half
// a second, say) and to keep its window painted. What the work reads or
// fills must be left alone meanwhile.
using Ticker = std::function<void(std::chrono::milliseconds elapsed)>;

constexpr std::chrono::milliseconds kTickInterval(100);

// Runs work() on another thread and ticks until it returns, then returns
// its result (or throws what it threw). Without a thread to be had, runs it
// here without ticks.
template <typename Work>
auto RunTicking(Work&& work, const Ticker& tick, std::chrono::milliseconds interval = kTickInterval)
    -> decltype(work()) {
  using Clock = std::chrono::steady_clock;
  std::future<decltype(work())> running;
  try {
    running = std::async(std::launch::async, std::ref(work));
  } catch (const std::system_error&) {
    return work();
  }
  const Clock::time_point start = Clock::now();
  while (running.wait_for(interval) != std::future_status::ready) {
    if (tick) tick(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start));
  }
  return running.get();
}

}  // namespace files
