#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace files {

// Bands of a picture passed from the thread that makes them to the thread
// that writes them, in order, through a fixed number of slots: the maker
// waits while every slot holds a band not yet written, so that no more than
// that many bands are ever held. Either side may stop the queue; the other
// then sees it at its next step instead of waiting for ever.
class BandQueue {
 public:
  // Bands of rows `width` pixels wide.
  BandQueue(std::size_t width, std::size_t slots);

  // The maker's side. Put copies `count` rows (each strideWords after the
  // one above) into a free slot, waiting for one; false once stopped.
  bool Put(const std::uint32_t* rows, std::size_t strideWords, int count);
  // No more bands: the writer takes what is queued, then hears the end.
  void Close();

  // The writer's side. Take gives the oldest band queued, waiting for one;
  // false at the end or once stopped. Release frees its slot once written.
  struct Band {
    const std::uint32_t* rows = nullptr;  // packed: `width` words a row
    int count = 0;
  };
  bool Take(Band& band);
  void Release();

  // Either side: nothing more is put or taken.
  void Stop();
  bool Stopped();

 private:
  struct Slot {
    std::vector<std::uint32_t> pixels;
    int count = 0;
  };
  std::size_t width_;
  std::vector<Slot> slots_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t next_ = 0;   // the slot the writer takes next
  std::size_t used_ = 0;   // slots filled, being filled or being written
  std::size_t ready_ = 0;  // slots filled and not yet taken
  bool closed_ = false;
  bool stopped_ = false;
};

}  // namespace files
