#pragma once
#include <algorithm>
#include <cstddef>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace imaging {

// Runs work(begin, end) over [0, count) cut into contiguous bands, one per
// core, when each band gets at least minPerBand items (below that, starting
// a thread costs more than it saves). The bands are disjoint and every item
// is computed by the same code whichever band holds it, so the result does
// not depend on how the range was cut. An exception thrown by any band (out
// of memory) reaches the caller after every band has ended.
template <class Work>
void ForEachBand(std::size_t count, std::size_t minPerBand, Work&& work) {
  const std::size_t cores = std::max(1u, std::min(std::thread::hardware_concurrency(), 8u));
  const std::size_t bands = std::min<std::size_t>(cores, minPerBand == 0 ? cores : count / minPerBand);
  if (bands <= 1) {
    work(std::size_t{0}, count);
    return;
  }
  std::vector<std::exception_ptr> failures(bands);
  auto run = [&work, &failures](std::size_t band, std::size_t begin, std::size_t end) {
    try {
      work(begin, end);
    } catch (...) {
      failures[band] = std::current_exception();
    }
  };
  std::vector<std::thread> helpers;
  helpers.reserve(bands - 1);
  std::size_t begin = 0;
  for (std::size_t band = 0; band + 1 < bands; ++band) {
    const std::size_t end = count * (band + 1) / bands;
    try {
      helpers.emplace_back(run, band, begin, end);
    } catch (const std::system_error&) {
      run(band, begin, end);  // no thread to be had: do the band here
    }
    begin = end;
  }
  run(bands - 1, begin, count);
  for (std::thread& t : helpers) t.join();
  for (const std::exception_ptr& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
}

}  // namespace imaging
