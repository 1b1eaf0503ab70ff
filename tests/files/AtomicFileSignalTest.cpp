// A program stopped by a signal while it writes a file removes its
// temporary and ends as the signal says. Each case runs in a child process,
// which the signal ends.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "support/TempFolder.h"
#include "files/AtomicFile.h"

namespace {

// Opens the file and writes a little, then signals itself; leaves with
// status 0 when it outlives the signal. A first file may be committed
// before, which must free the temporary's place for the next one.
int StopWhileWriting(const std::string& target, const std::string& committedFirst, int signal) {
  files::RemoveTemporaryFileOnStopSignals();
  if (!committedFirst.empty()) {
    files::AtomicFile first;
    if (first.Open(committedFirst) != files::SaveError::kNone || write(first.fd(), "a", 1) != 1 ||
        first.Commit() != files::SaveError::kNone) {
      return 3;
    }
  }
  files::AtomicFile file;
  if (file.Open(target) != files::SaveError::kNone || write(file.fd(), "half", 4) != 4) return 3;
  raise(signal);
  _exit(0);  // no destructor may clean up for the handler
}

struct Outcome {
  bool killedBySignal = false;
  int code = -1;  // signal or exit status
};

Outcome InChild(const std::function<int()>& body) {
  const pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFSIGNALED(status)) return {true, WTERMSIG(status)};
  return {false, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

TEST(AtomicFileSignals, StopSignalsRemoveTheTemporaryAndEndTheProgram) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    fixtures::TempFolder folder;
    const Outcome outcome =
        InChild([&] { return StopWhileWriting(folder / "out.png", folder / "done.png", signal); });
    EXPECT_TRUE(outcome.killedBySignal);
    EXPECT_EQ(outcome.code, signal);
    EXPECT_EQ(folder.List(), std::vector<std::string>{"done.png"}) << "the temporary is gone, the saved file kept";
  }
}

TEST(AtomicFileSignals, ASignalStartedIgnoredStaysIgnored) {
  fixtures::TempFolder folder;
  const Outcome outcome = InChild([&] {
    std::signal(SIGHUP, SIG_IGN);  // as nohup starts a program
    return StopWhileWriting(folder / "out.png", "", SIGHUP);
  });
  EXPECT_FALSE(outcome.killedBySignal);
  EXPECT_EQ(outcome.code, 0);
  EXPECT_EQ(folder.List().size(), 1u) << "the program went on; its temporary stays for it to finish";
}

}  // namespace
