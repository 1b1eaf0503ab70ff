/*
 * A ring of slots under one mutex and condition variable. Put reserves the slot next_ + used_,
 * copies into it without holding the lock, then counts it ready. Take hands out slot next_ without
 * advancing, and Release advances next_ and frees the slot. So each successful Take must be
 * followed by exactly one Release.
 */
#include "files/BandQueue.h"

#include <cstring>
#include <exception>

namespace files {

// Zero slots become one, so the modulo arithmetic never divides by zero.
BandQueue::BandQueue(std::size_t width, std::size_t slots) : width_(width), slots_(slots == 0 ? 1 : slots) {}

bool BandQueue::Put(const std::uint32_t* rows, std::size_t strideWords, int count) {
  std::size_t index = 0;
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return stopped_ || used_ < slots_.size(); });
    if (stopped_) return false;
    index = (next_ + used_) % slots_.size();
    ++used_;
  }
  // The slot is the maker's alone until it is counted ready.
  std::exception_ptr failure;
  try {
    Slot& slot = slots_[index];
    slot.pixels.resize(width_ * static_cast<std::size_t>(count));
    for (int r = 0; r < count; ++r) {
      std::memcpy(slot.pixels.data() + static_cast<std::size_t>(r) * width_, rows + r * strideWords, width_ * 4);
    }
    slot.count = count;
  } catch (...) {
    failure = std::current_exception();
  }
  std::lock_guard lock(mutex_);
  if (failure) {
    stopped_ = true;
    changed_.notify_all();
    std::rethrow_exception(failure);
  }
  ++ready_;
  changed_.notify_all();
  // The band still counts even when stopped during the copy, but the maker hears false.
  return !stopped_;
}

void BandQueue::Close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  changed_.notify_all();
}

bool BandQueue::Take(Band& band) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return stopped_ || ready_ > 0 || closed_; });
  // Stopping wins over bands still queued, and a closed empty queue ends.
  if (stopped_ || ready_ == 0) return false;
  const Slot& slot = slots_[next_];
  // The rows stay valid until Release, because Put cannot reuse this slot while used_ still counts
  // it.
  band = {slot.pixels.data(), slot.count};
  return true;
}

void BandQueue::Release() {
  std::lock_guard lock(mutex_);
  next_ = (next_ + 1) % slots_.size();
  --ready_;
  --used_;
  changed_.notify_all();
}

void BandQueue::Stop() {
  std::lock_guard lock(mutex_);
  stopped_ = true;
  changed_.notify_all();
}

bool BandQueue::Stopped() {
  std::lock_guard lock(mutex_);
  return stopped_;
}

}  // namespace files
