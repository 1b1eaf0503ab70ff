/*
 * Runs a built program as a child process and captures what it prints. posix_spawn starts the
 * child with standard input read from /dev/null and standard output and error sent to two files in
 * a temporary folder. After the child ends, both files are read back into a CliRun with the exit
 * status. ListFolder gives a folder's entry names in sorted order.
 */
#include "CliProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <stdexcept>

#include "support/TempFolder.h"

extern char** environ;

namespace clitest {

CliRun RunCli(const std::vector<std::string>& args) { return RunProgram(TAVRIN_CLI_PATH, args); }

CliRun RunProgram(const std::string& program, const std::vector<std::string>& args) {
  // Output goes to files rather than pipes, so waiting for the child before reading can never
  // block on a full pipe.
  const fixtures::TempFolder streams;
  const std::string outPath = streams / "stdout";
  const std::string errPath = streams / "stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

  std::vector<std::string> argv0{program};
  argv0.insert(argv0.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argv points into argv0's strings, so argv0 must stay alive until the spawn returns.
  for (std::string& a : argv0) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t pid = 0;
  // posix_spawn does no PATH search, so the program must be a path; the child inherits this
  // process's environment.
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " + argv0[0]);
  int wstatus = 0;
  // A signal that interrupts waitpid only retries the wait.
  while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
  }

  CliRun run;
  // A child killed by a signal gets -1.
  run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  const fixtures::Bytes out = fixtures::ReadAll(outPath);
  const fixtures::Bytes err = fixtures::ReadAll(errPath);
  run.out.assign(out.begin(), out.end());
  run.err.assign(err.begin(), err.end());
  return run;
}

std::vector<std::string> ListFolder(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  // directory_iterator gives no set order; sorting makes the list comparable.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace clitest
