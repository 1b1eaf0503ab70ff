#include <gtest/gtest.h>

#include <string>

#include "compose/MatrixFile.h"
#include "support/TempFolder.h"

namespace {

// The Dubois matrices as a user would write them for their glasses.
constexpr const char* kDuboisText =
    "# left eye (red)\n"
    "0.4561 0.500484 0.176381\n"
    "-0.0400822 -0.0378246 -0.0157589   # green row\n"
    "-0.0152161\t-0.0205971 -0.00546856\n"
    "\n"
    "# right eye (cyan)\n"
    "-0.0434706 -0.0879388 -0.00155529\r\n"
    "0.378476 0.73364 -0.0184503\n"
    "-0.0721527 -0.112961 1.2264";

TEST(MatrixFile, ReadsLeftThenRightRowByRow) {
  const compose::MatrixFileResult result = compose::ParseMatrixText(kDuboisText);
  ASSERT_TRUE(result.matrices.has_value()) << result.error;
  EXPECT_EQ(*result.matrices, compose::kDuboisMatrices);

  // Numbers may stand anywhere, a comment may touch a number, '+' and
  // exponents are numbers too.
  const auto loose = compose::ParseMatrixText("1 0 0#red\n0 0 0 0 0 0   0 0 0 0 +1e0 0 0 0 1.0E+0");
  ASSERT_TRUE(loose.matrices.has_value()) << loose.error;
  EXPECT_EQ(*loose.matrices, compose::kColourMatrices);
}

TEST(MatrixFile, ErrorsNameTheLineOrTheCount) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"1 2 3\n4 5 6\n7 abc 9", "line 3: 'abc' is not a number"},
      {"# nothing\n1 2 3\n\n0x10", "line 4: '0x10' is not a number"},
      {"1 2 3 4 5 6 7 8 9\n1 2 3 4 5 6 7 8", "expected 18 numbers, found 17"},
      {"", "expected 18 numbers, found 0"},
      {"1 2 3 4 5 6 7 8 9\n1 2 3 4 5 6 7 8 9\n10", "line 3: more than 18 numbers"},
      {"1 2 3 4 5 6 7 8 nan 1 2 3 4 5 6 7 8 9", "line 1: 'nan' is not a number"},
      {"1 2 3 4 5 6 7 8 1e999 1 2 3 4 5 6 7 8 9", "line 1: '1e999' is not a number"},
      {"1,2 3", "line 1: '1,2' is not a number"},
  };
  for (const auto& c : cases) {
    const compose::MatrixFileResult result = compose::ParseMatrixText(c.text);
    EXPECT_FALSE(result.matrices.has_value()) << c.text;
    EXPECT_EQ(result.error, c.error) << c.text;
  }
}

TEST(MatrixFile, ReadsAFileAndNamesOneItCannotRead) {
  fixtures::TempFolder folder;
  const std::string path = folder.Write("glasses.txt", fixtures::Bytes(kDuboisText, kDuboisText + std::char_traits<char>::length(kDuboisText)));
  const compose::MatrixFileResult read = compose::ReadMatrixFile(path);
  ASSERT_TRUE(read.matrices.has_value()) << read.error;
  EXPECT_EQ(*read.matrices, compose::kDuboisMatrices);

  const compose::MatrixFileResult missing = compose::ReadMatrixFile(folder / "none.txt");
  EXPECT_FALSE(missing.matrices.has_value());
  EXPECT_EQ(missing.error, "cannot read '" + (folder / "none.txt") + "'");
}

}  // namespace
