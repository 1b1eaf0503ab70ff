#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "compose/MixMatrices.h"

namespace compose {

// Matrices read from a file, or the one-line reason they could not be had
// (a usage error of the command line).
struct MatrixFileResult {
  std::optional<MixMatrices> matrices;
  std::string error;
};

// Eighteen numbers: the left matrix then the right, row by row, separated
// by white space; '#' starts a comment that runs to the end of its line.
MatrixFileResult ParseMatrixText(std::string_view text);

// The same for a file's contents; a file that cannot be read is an error
// naming it.
MatrixFileResult ReadMatrixFile(const std::string& path);

}  // namespace compose
