#include "files/SaveProgress.h"

#include <future>
#include <system_error>

#include "files/PictureWriter.h"

namespace files {

SaveResult RunTicking(const std::function<SaveResult()>& work, const SaveTicker& tick,
                      std::chrono::milliseconds interval) {
  using Clock = std::chrono::steady_clock;
  std::future<SaveResult> running;
  try {
    running = std::async(std::launch::async, work);
  } catch (const std::system_error&) {
    return work();
  }
  const Clock::time_point start = Clock::now();
  while (running.wait_for(interval) != std::future_status::ready) {
    if (tick) tick(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start));
  }
  return running.get();
}

SaveResult WritePictureFile(draw::HBITMAP image, const std::string& path, const SaveTicker& tick,
                            std::chrono::milliseconds interval) {
  return RunTicking([image, &path] { return WritePictureFile(image, path); }, tick, interval);
}

}  // namespace files
