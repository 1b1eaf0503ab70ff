#include "cli/ProgressLine.h"

#include <unistd.h>

#include <cerrno>
#include <utility>

namespace cli {

std::string ProgressText(std::string_view doing, std::chrono::milliseconds elapsed) {
  const long long tenths = elapsed.count() / 100;
  std::string text = "tavrin-cli: ";
  text.append(doing);
  text += "... " + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " s";
  return text;
}

files::Ticker ProgressLine::Ticker(std::string doing) {
  if (!sink_) return nullptr;
  return [this, doing = std::move(doing)](std::chrono::milliseconds elapsed) { Show(doing, elapsed); };
}

void ProgressLine::Show(std::string_view doing, std::chrono::milliseconds elapsed) {
  if (elapsed < after_) return;
  const std::string text = ProgressText(doing, elapsed);
  std::string line = "\r" + text;
  // A shorter text leaves no tail of the longer one before it.
  if (text.size() < shownLength_) line.append(shownLength_ - text.size(), ' ');
  sink_(line);
  shownLength_ = text.size();
}

void ProgressLine::End() {
  if (shownLength_ == 0) return;
  sink_("\n");
  shownLength_ = 0;
}

ProgressLine ProgressOn(int fd, bool quiet) {
  // Progress is for a person watching a terminal; a log or a test that
  // reads standard error gets only the failures.
  if (quiet || isatty(fd) != 1) return ProgressLine();
  return ProgressLine([fd](std::string_view text) {
    while (!text.empty()) {
      const ssize_t n = write(fd, text.data(), text.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;  // a progress line is not worth failing the run for
      text.remove_prefix(static_cast<std::size_t>(n));
    }
  });
}

}  // namespace cli
