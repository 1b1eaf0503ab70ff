#pragma once
#include <string>
#include <vector>

namespace clitest {

// What one run of the built tavrin-cli gave.
struct CliRun {
  int status = -1;  // the exit status; -1 when it did not exit normally
  std::string out;
  std::string err;
};

// Runs tavrin-cli with the arguments (no shell in between), standard
// streams captured.
CliRun RunCli(const std::vector<std::string>& args);
// The same for another of the built programs.
CliRun RunProgram(const std::string& program, const std::vector<std::string>& args);

// The names in a folder, sorted.
std::vector<std::string> ListFolder(const std::string& folder);

}  // namespace clitest
