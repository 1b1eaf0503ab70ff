// What a job needs is known before anything is decoded: a picture over the
// limit (--max-pixels) and a job over the memory available are refused in
// one line with both figures, from the sizes the files' headers declare.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "CliProcess.h"
#include "support/PictureFixtures.h"
#include "support/StereoFixtures.h"
#include "support/TempFolder.h"

namespace {

using clitest::RunCli;
using fixtures::Bytes;

std::uint32_t Grey(int, int) { return 0x808080u; }

// A small JPEG file whose frame header claims another size: what a
// hostile file does to make the decoder reserve memory.
Bytes ClaimingSize(Bytes jpeg, int width, int height) {
  for (std::size_t i = 2; i + 8 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
      jpeg[i + 5] = static_cast<std::uint8_t>(height >> 8);
      jpeg[i + 6] = static_cast<std::uint8_t>(height);
      jpeg[i + 7] = static_cast<std::uint8_t>(width >> 8);
      jpeg[i + 8] = static_cast<std::uint8_t>(width);
      return jpeg;
    }
  }
  ADD_FAILURE() << "no frame header";
  return jpeg;
}

// tavrin-cli run with an address-space limit (ulimit -v), which is what
// the memory it can have comes to; its standard error.
// AddressSanitizer reserves terabytes of address space for its shadow, so
// a program built with it cannot start under such a limit.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressLimitsWork = false;
#else
constexpr bool kAddressLimitsWork = true;
#endif

clitest::CliRun RunWithAddressLimit(std::uint64_t bytes, const std::vector<std::string>& args,
                                    const std::string& errPath) {
  const pid_t pid = fork();
  if (pid == 0) {
    const struct rlimit limit {bytes, bytes};
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (setrlimit(RLIMIT_AS, &limit) != 0 || err < 0 || dup2(err, STDERR_FILENO) < 0) _exit(99);
    std::vector<std::string> argv0{TAVRIN_CLI_PATH};
    argv0.insert(argv0.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argv0) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(98);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  clitest::CliRun run;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  const Bytes err = fixtures::ReadAll(errPath);
  run.err.assign(err.begin(), err.end());
  return run;
}

class CliLimitsTest : public ::testing::Test {
 protected:
  fixtures::TempFolder data_;
  fixtures::TempFolder streams_;
};

TEST_F(CliLimitsTest, AJobOverTheAvailableMemoryIsRefusedBeforeDecoding) {
  if (!kAddressLimitsWork) GTEST_SKIP() << "an address-space limit and AddressSanitizer do not go together";
  // Two views that claim 11585 x 11585 each, within the picture limit: a
  // job of 268424450 pixels, 2792 MB at the peak of a job that holds both
  // pictures (the stereo file's), 1235 MB when the two files are read one
  // after the other.
  const Bytes big = ClaimingSize(fixtures::MakeJpeg(16, 16, Grey), 11585, 11585);
  const std::string first = data_.Write("a.jpg", big);
  const std::string second = data_.Write("b.jpg", big);
  const std::string mpo =
      data_.Write("pair.mpo", fixtures::MakeMpo({{big, fixtures::kMpBaselinePrimary}, {big, fixtures::kMpDisparity}}));
  const std::string out = data_ / "out.jpg";
  constexpr std::uint64_t kOneGigabyte = std::uint64_t{1} << 30;
  // Under an address-space limit a job takes more than its resident peak:
  // 2.5 GB of address space do not hold the 1235 MB pair (it ran out at
  // 2.2 GB and was called damaged).
  constexpr std::uint64_t kTwoAndAHalfGigabytes = kOneGigabyte * 5 / 2;
  const struct {
    std::vector<std::string> args;
    std::string pair;
    int megabytes;
    std::uint64_t limit;
  } cases[] = {
      {{first, second, out}, "'" + first + "' and '" + second + "'", 1235, kOneGigabyte},
      {{mpo, out}, "'" + mpo + "'", 2792, kOneGigabyte},
      {{first, second, out}, "'" + first + "' and '" + second + "'", 1235, kTwoAndAHalfGigabytes},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pair + " " + std::to_string(c.limit));
    const clitest::CliRun run = RunWithAddressLimit(c.limit, c.args, streams_ / "err");
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.starts_with("tavrin-cli: cannot make the 3D picture of " + c.pair +
                                    ": it needs about " + std::to_string(c.megabytes) + " MB of memory and "))
        << run.err;
    EXPECT_TRUE(run.err.ends_with(" MB are available; nothing was written\n")) << run.err;
  }
  EXPECT_EQ(clitest::ListFolder(data_.path()), (std::vector<std::string>{"a.jpg", "b.jpg", "pair.mpo"}));
}

TEST_F(CliLimitsTest, MaxPixelsLowersAndRaisesThePictureLimit) {
  if (!kAddressLimitsWork) GTEST_SKIP() << "an address-space limit and AddressSanitizer do not go together";
  const std::string first = data_.Write("a.bmp", fixtures::MakeBmp24(12, 10, Grey));
  const std::string second = data_.Write("b.jpg", fixtures::MakeJpeg(12, 10, Grey));
  // Over today's limit, declared: refused before decoding unless the limit
  // is raised.
  const std::string over = data_.Write("over.jpg", ClaimingSize(fixtures::MakeJpeg(16, 16, Grey), 16385, 8192));
  const Bytes small = fixtures::MakeJpeg(12, 10, Grey);
  const std::string view = data_.Write(
      "pair.mpo", fixtures::MakeMpo({{small, fixtures::kMpBaselinePrimary}, {small, fixtures::kMpDisparity}}));
  const std::string out = data_ / "out.bmp";
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string err;  // "" when written
  } cases[] = {
      {"lowered below the second", {"--max-pixels", "119", first, second, out},
       "tavrin-cli: cannot read the first picture '" + first +
           "': the picture is 12 x 10 pixels (120 in all), larger than allowed (at most 65535 pixels a side and "
           "119 pixels in all; see --max-pixels)\n"},
      {"lowered to the pictures", {"--max-pixels=120", first, second, out}, ""},
      {"a view over it", {"--max-pixels", "100", view, out},
       "tavrin-cli: cannot read the stereo file '" + view +
           "': it is damaged or refused: a view is 12 x 10 pixels (120 in all), larger than allowed (at most "
           "65535 pixels a side and 100 pixels in all)\n"},
      {"today's limit", {over, second, out},
       "tavrin-cli: cannot read the first picture '" + over +
           "': the picture is 16385 x 8192 pixels (134225920 in all), larger than allowed (at most 65535 pixels a "
           "side and 134217728 pixels in all; see --max-pixels)\n"},
      {"beyond what can be raised", {"--max-pixels", "268435457", first, second, out},
       "tavrin-cli: --max-pixels: '268435457' is not a number of pixels from 1 to 268435456\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    unlink(out.c_str());
    const clitest::CliRun run = RunCli(c.args);
    EXPECT_TRUE(run.err.starts_with(c.err)) << run.err;
    EXPECT_EQ(run.status, c.err.empty() ? 0 : c.err.find("--max-pixels:") != std::string::npos ? 2 : 1);
    EXPECT_EQ(access(out.c_str(), F_OK) == 0, c.err.empty());
  }
  // Raised, a picture over today's limit passes; the job it makes is then
  // weighed against the memory (here held to 1 GB, so nothing 268 million
  // pixels large is decoded).
  const std::string largest =
      data_.Write("largest.jpg", ClaimingSize(fixtures::MakeJpeg(16, 16, Grey), 16384, 16384));
  const clitest::CliRun raised = RunWithAddressLimit(
      std::uint64_t{1} << 30, {"--max-pixels", "268435456", largest, second, out}, streams_ / "err");
  EXPECT_EQ(raised.status, 1);
  EXPECT_TRUE(raised.err.starts_with("tavrin-cli: cannot make the 3D picture of '" + largest + "' and '" + second +
                                     "': it needs about 1235 MB of memory"))
      << raised.err;
}

// Sparse files: no disk is spent on their size.
TEST_F(CliLimitsTest, SizeRefusalsQuoteTheFilesSizeAndTheLimit) {
  const Bytes jpeg = fixtures::MakeJpeg(12, 10, Grey);
  const std::string huge = data_.Write("huge.jpg", jpeg);
  const std::string hugeMpo =
      data_.Write("huge.mpo", fixtures::MakeMpo({{jpeg, fixtures::kMpBaselinePrimary}, {jpeg, fixtures::kMpDisparity}}));
  ASSERT_EQ(truncate(huge.c_str(), off_t{4} << 30), 0);
  ASSERT_EQ(truncate(hugeMpo.c_str(), (off_t{1} << 30) + 1), 0);
  const std::string second = data_.Write("b.jpg", jpeg);
  const clitest::CliRun picture = RunCli({huge, second, data_ / "out.jpg"});
  EXPECT_EQ(picture.err, "tavrin-cli: cannot read the first picture '" + huge +
                             "': the file is 4294967296 bytes, larger than any picture that can be held "
                             "(1073741824 bytes)\n");
  const clitest::CliRun stereo = RunCli({hugeMpo, data_ / "out.jpg"});
  EXPECT_EQ(stereo.err, "tavrin-cli: cannot read the stereo file '" + hugeMpo +
                            "': it is damaged or refused: the file is 1073741825 bytes, more than the 1073741824 "
                            "bytes a stereo file is read to\n");
  EXPECT_EQ(picture.status, 1);
  EXPECT_EQ(stereo.status, 1);
}

}  // namespace
