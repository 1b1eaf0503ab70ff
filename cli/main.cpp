// tavrin-cli: the composer's 3D picture of a stereo pair, from the command
// line. See UsageText() for the interface.
#include <unistd.h>

#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "cli/BatchRun.h"
#include "cli/CliOptions.h"
#include "cli/ComposerRun.h"
#include "cli/ProgressLine.h"
#include "files/AtomicFile.h"

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

void Complain(const std::string& message) { std::fprintf(stderr, "tavrin-cli: %s\n", message.c_str()); }

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const cli::ParseResult parsed = cli::ParseArguments(args);
  if (!parsed.ok()) {
    Complain(parsed.error);
    return kExitUsage;
  }
  switch (parsed.options.action) {
    case cli::CliOptions::Action::Help:
      std::fputs(cli::UsageText().c_str(), stdout);
      return 0;
    case cli::CliOptions::Action::Version:
      std::puts(cli::kVersionText);
      return 0;
    case cli::CliOptions::Action::Compose:
    case cli::CliOptions::Action::Batch:
      break;
  }
  // Stopped while writing, the program leaves no half-written temporary.
  files::RemoveTemporaryFileOnStopSignals();
  // A save past `ulimit -f` fails with a line saying so.
  files::ReportFileSizeLimitAsWriteError();
  if (parsed.options.action == cli::CliOptions::Action::Batch) return cli::RunBatch(parsed.options);
  cli::ProgressLine progress = cli::ProgressOn(STDERR_FILENO, parsed.options.quiet);
  try {
    const std::string failure = cli::RunComposer(parsed.options, progress);
    if (!failure.empty()) {
      Complain(failure);
      return kExitFailed;
    }
  } catch (const std::bad_alloc&) {
    progress.End();
    Complain("out of memory; nothing was written");
    return kExitFailed;
  }
  return 0;
}
