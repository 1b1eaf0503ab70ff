// tavrin-cli's progress line: shown on a terminal's standard error while a
// load or a save runs long, never anywhere else, never with --quiet.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <string_view>

#include "cli/CliOptions.h"
#include "cli/ProgressLine.h"

namespace {

using std::chrono::milliseconds;

TEST(CliProgressLine, TextShowsTenthsOfASecondRoundedDown) {
  EXPECT_EQ(cli::ProgressText("saving out.png", milliseconds(0)), "tavrin-cli: saving out.png... 0.0 s");
  EXPECT_EQ(cli::ProgressText("saving out.png", milliseconds(1499)), "tavrin-cli: saving out.png... 1.4 s");
  EXPECT_EQ(cli::ProgressText("loading a and b", milliseconds(62050)),
            "tavrin-cli: loading a and b... 62.0 s");
}

// Nothing before `after`; then rewritten in place, a shorter text blanking
// the tail of the longer one; one newline at the end, none when nothing
// showed.
TEST(CliProgressLine, RewritesInPlaceAndEndsWithANewline) {
  std::string shown;
  cli::ProgressLine line([&shown](std::string_view text) { shown.append(text); }, milliseconds(500));
  const files::Ticker save = line.Ticker("saving x.png");
  save(milliseconds(100));
  line.End();
  EXPECT_EQ(shown, "");

  save(milliseconds(600));
  save(milliseconds(10000));
  line.End();
  line.End();
  const files::Ticker load = line.Ticker("loading a");
  load(milliseconds(20000));
  load(milliseconds(700));  // shorter than the text before it
  line.End();
  EXPECT_EQ(shown,
            "\rtavrin-cli: saving x.png... 0.6 s"
            "\rtavrin-cli: saving x.png... 10.0 s\n"
            "\rtavrin-cli: loading a... 20.0 s"
            "\rtavrin-cli: loading a... 0.7 s \n");

  cli::ProgressLine silent;
  EXPECT_EQ(silent.Ticker("saving x.png"), nullptr);
  silent.End();
}

TEST(CliProgressLine, QuietIsAFlag) {
  EXPECT_FALSE(cli::ParseArguments({"a", "b", "c"}).options.quiet);
  EXPECT_TRUE(cli::ParseArguments({"a", "--quiet", "b", "c"}).options.quiet);
  EXPECT_EQ(cli::ParseArguments({"--quiet=1", "a", "b", "c"}).error, "--quiet takes no value");
  EXPECT_NE(cli::UsageText().find("--quiet"), std::string::npos);
}

// Opens a pseudo-terminal in raw mode (no newline translation) and a pipe,
// as the two kinds of standard error the program meets.
struct Outlets {
  Outlets() {
    if (openpty(&master, &terminal, nullptr, nullptr, nullptr) != 0) return;
    termios raw{};
    tcgetattr(terminal, &raw);
    cfmakeraw(&raw);
    tcsetattr(terminal, TCSANOW, &raw);
    if (pipe(pipeEnds) != 0) pipeEnds[0] = pipeEnds[1] = -1;
  }
  ~Outlets() {
    for (int fd : {master, terminal, pipeEnds[0], pipeEnds[1]})
      if (fd >= 0) close(fd);
  }
  std::string ReadTerminal() {
    std::string text;
    char buffer[256];
    pollfd ready{master, POLLIN, 0};
    while (poll(&ready, 1, 100) == 1) {
      const ssize_t n = read(master, buffer, sizeof buffer);
      if (n <= 0) break;
      text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
  }
  int master = -1;
  int terminal = -1;
  int pipeEnds[2] = {-1, -1};
};

// Shown on a terminal unless quiet; on a pipe never (the tests that compare
// standard error exactly depend on it).
TEST(CliProgressLine, ShownOnATerminalOnly) {
  Outlets outlets;
  ASSERT_GE(outlets.terminal, 0);
  ASSERT_GE(outlets.pipeEnds[1], 0);
  {
    cli::ProgressLine line = cli::ProgressOn(outlets.terminal, false);
    const files::Ticker tick = line.Ticker("saving out.png");
    ASSERT_NE(tick, nullptr);
    tick(milliseconds(800));
    line.End();
  }
  EXPECT_EQ(outlets.ReadTerminal(), "\rtavrin-cli: saving out.png... 0.8 s\n");
  EXPECT_EQ(cli::ProgressOn(outlets.terminal, true).Ticker("saving out.png"), nullptr);
  EXPECT_EQ(cli::ProgressOn(outlets.pipeEnds[1], false).Ticker("saving out.png"), nullptr);
}

}  // namespace
