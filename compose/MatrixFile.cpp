/*
 * Reads the mix matrices from text. A scanner walks the characters, counting lines and skipping
 * white space and '#' comments, and parses every other word as a number. It stops at the first
 * word that is not a number, or at a nineteenth number, with an error naming that line. Exactly
 * eighteen numbers then fill the left matrix and then the right, row by row. ReadMatrixFile only
 * loads a file's bytes and hands them to the parser.
 */
#include "compose/MatrixFile.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

namespace compose {
namespace {

constexpr std::size_t kNumbers = 18;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// A finite decimal number with nothing around it; a leading '+' is allowed
// as people write it.
bool ParseNumber(std::string_view word, double& value) {
  // The '+' is dropped only when a digit or dot could follow, since from_chars takes no sign but
  // '-'. So "+-5" keeps its plus and fails, and a lone "+" fails too.
  if (word.size() > 1 && word.front() == '+' && word[1] != '-') word.remove_prefix(1);
  const char* end = word.data() + word.size();
  const auto [ptr, ec] = std::from_chars(word.data(), end, value, std::chars_format::general);
  // ptr == end rejects trailing text such as "1.5x"; isfinite rejects the "inf" and "nan" that
  // from_chars accepts.
  return ec == std::errc() && ptr == end && std::isfinite(value);
}

std::string LinePrefix(int line) { return "line " + std::to_string(line) + ": "; }

}  // namespace

MatrixFileResult ParseMatrixText(std::string_view text) {
  MatrixFileResult result;
  std::vector<double> numbers;
  int line = 1;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\n') {
      ++line;
      ++i;
    } else if (IsSpace(c)) {
      ++i;
    } else if (c == '#') {
      while (i < text.size() && text[i] != '\n') ++i;
    } else {
      const std::size_t start = i;
      while (i < text.size() && !IsSpace(text[i]) && text[i] != '#') ++i;
      const std::string_view word = text.substr(start, i - start);
      double value = 0;
      if (!ParseNumber(word, value)) {
        result.error = LinePrefix(line) + "'" + std::string(word) + "' is not a number";
        return result;
      }
      // Checked before the push, so the error names the line holding the nineteenth number.
      if (numbers.size() == kNumbers) {
        result.error = LinePrefix(line) + "more than " + std::to_string(kNumbers) + " numbers";
        return result;
      }
      numbers.push_back(value);
    }
  }
  if (numbers.size() != kNumbers) {
    result.error = "expected " + std::to_string(kNumbers) + " numbers, found " + std::to_string(numbers.size());
    return result;
  }
  MixMatrices m{};
  for (std::size_t k = 0; k < kNumbers; ++k) {
    ColourMatrix& half = k < 9 ? m.left : m.right;
    // For example, k = 13 goes to the right matrix, row (13 % 9) / 3 = 1, column 13 % 3 = 1.
    half[(k % 9) / 3][k % 3] = numbers[k];
  }
  result.matrices = m;
  return result;
}

MatrixFileResult ReadMatrixFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    MatrixFileResult result;
    result.error = "cannot read '" + path + "'";
    return result;
  }
  std::ostringstream contents;
  contents << file.rdbuf();
  return ParseMatrixText(contents.str());
}

}  // namespace compose
