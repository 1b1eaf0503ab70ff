// A program stopped by a signal while it writes a file removes its
// temporary and ends as the signal says; one killed outright leaves
// nothing where the file system offers unnamed files. Each case runs in a
// child process, which the signal ends.
#include <gtest/gtest.h>

#include <fcntl.h>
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
// Outliving the signal, it finishes the file.
int StopWhileWriting(const std::string& target, const std::string& committedFirst, int signal,
                     files::TemporaryKind kind = files::TemporaryKind::kNamed) {
  files::RemoveTemporaryFileOnStopSignals();
  if (!committedFirst.empty()) {
    files::AtomicFile first(kind);
    if (first.Open(committedFirst) != files::SaveError::kNone || write(first.fd(), "a", 1) != 1 ||
        first.Commit() != files::SaveError::kNone) {
      return 3;
    }
  }
  files::AtomicFile file(kind);
  if (file.Open(target) != files::SaveError::kNone || write(file.fd(), "half", 4) != 4) return 3;
  raise(signal);
  if (file.Commit() != files::SaveError::kNone) return 4;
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
  for (const auto kind : {files::TemporaryKind::kNamed, files::TemporaryKind::kUnnamedWhereOffered}) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
      SCOPED_TRACE(signal);
      fixtures::TempFolder folder;
      const Outcome outcome =
          InChild([&] { return StopWhileWriting(folder / "out.png", folder / "done.png", signal, kind); });
      EXPECT_TRUE(outcome.killedBySignal);
      EXPECT_EQ(outcome.code, signal);
      EXPECT_EQ(folder.List(), std::vector<std::string>{"done.png"}) << "the temporary is gone, the saved file kept";
    }
  }
}

TEST(AtomicFileSignals, ASignalStartedIgnoredStaysIgnored) {
  fixtures::TempFolder folder;
  const Outcome outcome = InChild([&] {
    std::signal(SIGHUP, SIG_IGN);  // as nohup starts a program
    files::RemoveTemporaryFileOnStopSignals();
    files::AtomicFile file(files::TemporaryKind::kNamed);
    if (file.Open(folder / "out.png") != files::SaveError::kNone || write(file.fd(), "half", 4) != 4) return 3;
    raise(SIGHUP);
    // Still there for the program, which went on.
    return folder.List().size() == 1 && file.Commit() == files::SaveError::kNone ? 0 : 4;
  });
  EXPECT_FALSE(outcome.killedBySignal);
  EXPECT_EQ(outcome.code, 0);
  EXPECT_EQ(folder.List(), std::vector<std::string>{"out.png"});
}

// SIGKILL (the out-of-memory killer's) runs no handler: only a file that
// never had a name leaves nothing. The child writes, tells the parent, and
// waits to be killed in the middle of its file; an existing target keeps
// its bytes, and no later save has anything to clean up.
TEST(AtomicFileSignals, ASaveKilledOutrightLeavesNoFile) {
  for (const bool existing : {false, true}) {
    SCOPED_TRACE(existing ? "replacing a file" : "a new file");
    fixtures::TempFolder folder;
    const std::string target = folder / "out.png";
    if (existing) folder.Write("out.png", {'o', 'l', 'd'});
    int written[2];
    ASSERT_EQ(pipe(written), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      close(written[0]);
      files::AtomicFile file;
      if (file.Open(target) != files::SaveError::kNone || !file.Unnamed()) _exit(3);
      const std::vector<char> block(1 << 20, 'x');
      for (int i = 0; i < 4; ++i) {
        if (write(file.fd(), block.data(), block.size()) != static_cast<ssize_t>(block.size())) _exit(3);
      }
      if (write(written[1], "w", 1) != 1) _exit(3);
      for (;;) pause();
    }
    close(written[1]);
    char ready = 0;
    const bool midWrite = read(written[0], &ready, 1) == 1;
    close(written[0]);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(midWrite) << "the child could not write an unnamed file (status " << status << ")";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(folder.List(), existing ? std::vector<std::string>{"out.png"} : std::vector<std::string>{});
    if (existing) EXPECT_EQ(fixtures::ReadAll(target), (fixtures::Bytes{'o', 'l', 'd'}));
  }
}

}  // namespace
