#pragma once
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "files/Ticking.h"

namespace cli {

// Work quicker than this passes without a progress line.
constexpr std::chrono::milliseconds kProgressAfter(500);

// The progress line's text for work that has run `elapsed`:
// "tavrin-cli: saving out.png... 1.4 s" (tenths of a second, rounded down).
std::string ProgressText(std::string_view doing, std::chrono::milliseconds elapsed);

// tavrin-cli's one line of progress on a terminal: rewritten in place with
// "\r" as the work goes on, ended with a newline when the work ends. With no
// sink it shows nothing, which is what a run whose standard error is not a
// terminal (or that was asked to be quiet) gets.
class ProgressLine {
 public:
  using Sink = std::function<void(std::string_view text)>;

  ProgressLine() = default;
  explicit ProgressLine(Sink sink, std::chrono::milliseconds after = kProgressAfter)
      : sink_(std::move(sink)), after_(after) {}
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // Ticks for files::RunTicking that show `doing` once the work has run
  // longer than `after`. The line must outlive them.
  files::Ticker Ticker(std::string doing);
  // Ends the line shown, if any.
  void End();

 private:
  void Show(std::string_view doing, std::chrono::milliseconds elapsed);

  Sink sink_;
  std::chrono::milliseconds after_ = kProgressAfter;
  std::size_t shownLength_ = 0;  // of the text now on the line; 0 when none
};

// The line tavrin-cli shows on the file descriptor of its standard error:
// a silent one when asked to be quiet or when that is not a terminal.
ProgressLine ProgressOn(int fd, bool quiet);

}  // namespace cli
