// A batch never ends early and never passes a file over in silence: every
// entry of the folder becomes a pair or a report row with its reason, the
// exit status says when anything failed or was left over, and the report
// is checked before the first pair and written afresh every time.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CliProcess.h"
#include "support/PictureFixtures.h"
#include "support/StereoFixtures.h"
#include "support/TempFolder.h"

namespace {

using clitest::RunCli;
using fixtures::Bytes;

std::uint32_t Gradient(int x, int y) { return 0xFF000000u | static_cast<std::uint32_t>(x * 5 << 16 | y * 8 << 8 | 0x40); }
std::uint32_t Stripes(int x, int y) { return (x / 4 + y / 4) % 2 ? 0xFF2060C0u : 0xFFE0A020u; }

constexpr int kW = 40, kH = 30;

std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Every kind the pair dialog takes pairs in a batch; a link in a loop, a
// damaged stereo file, a pair whose one member is no file and two names
// too long for their output's "-3d" each give their row, and the rest is
// still made.
TEST(CliBatchTest, EveryEntryBecomesAPairOrARowWithItsReason) {
  fixtures::TempFolder in;
  in.Write("p_L.png", fixtures::MakePng(kW, kH, Gradient));
  in.Write("p_R.png", fixtures::MakePng(kW, kH, Stripes));
  in.Write("t_L.tif", fixtures::MakeTiff(kW, kH, Gradient));
  in.Write("t_R.tif", fixtures::MakeTiff(kW, kH, Stripes));
  in.Write("w_L.webp", fixtures::MakeWebp(kW, kH, Gradient));
  in.Write("w_R.webp", fixtures::MakeWebp(kW, kH, Stripes));
  Bytes mpo = fixtures::MakeMpo({{fixtures::MakeJpeg(kW, kH, Gradient), fixtures::kMpBaselinePrimary},
                                 {fixtures::MakeJpeg(kW, kH, Stripes), fixtures::kMpDisparity}});
  mpo.resize(mpo.size() * 2 / 3);
  in.Write("damaged.mpo", mpo);
  std::filesystem::create_symlink("loop.jpg", in / "loop.jpg");
  in.Write("x_L.jpg", fixtures::MakeJpeg(kW, kH, Gradient));
  std::filesystem::create_directory(in / "x_R.jpg");
  // Outputs go to the input folder: each long name's own is taken, and
  // its "-3d" name is longer than a name may be.
  const std::string stem(251 - 2, 'n');
  in.Write(stem + "_L.jpg", fixtures::MakeJpeg(kW, kH, Gradient));
  in.Write(stem + "_R.jpg", fixtures::MakeJpeg(kW, kH, Stripes));

  const clitest::CliRun run = RunCli({"--batch", in.path(), in.path(), "--report", in / "report.csv", "--quiet"});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.out, "3 of 6 pairs written, 3 failed, 1 files left over\n") << run.err;
  const std::string report = Text(fixtures::ReadAll(in / "report.csv"));
  for (const std::string& row : std::vector<std::string>{
           "p_L.png,p_R.png,written,", "t_L.tif,t_R.tif,written,", "w_L.webp,w_R.webp,written,",
           "damaged.mpo,,failed,cannot read the stereo file", "x_L.jpg,x_R.jpg,failed,\"cannot read the second picture",
           "is a folder, not a picture file", stem + "_L.jpg," + stem + "_R.jpg,failed,", "File name too long",
           "loop.jpg,,unreadable,Too many levels of symbolic links"}) {
    EXPECT_NE(report.find(row), std::string::npos) << row << "\n" << report;
  }
  for (const char* written : {"p_L.jpg", "t_L.jpg", "w_L.jpg"}) EXPECT_TRUE(std::filesystem::exists(in / written));
}

// The report is checked before any pair runs, and a run with nothing to
// report still replaces an earlier run's report; a file left over alone
// makes the exit status say so.
TEST(CliBatchTest, TheReportIsCheckedFirstAndAlwaysWrittenAfresh) {
  fixtures::TempFolder in;
  fixtures::TempFolder out;
  in.Write("a_L.jpg", fixtures::MakeJpeg(kW, kH, Gradient));
  in.Write("a_R.jpg", fixtures::MakeJpeg(kW, kH, Stripes));
  const clitest::CliRun refused =
      RunCli({"--batch", in.path(), out.path(), "--report", out / "none/report.csv", "--quiet"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "tavrin-cli: cannot write the report '" + out / "none/report.csv" +
                             "': it could not be written (no such folder)\n");
  EXPECT_EQ(refused.out, "");
  EXPECT_TRUE(out.List().empty());

  fixtures::TempFolder empty;
  out.Write("report.csv", Bytes{'o', 'l', 'd'});
  const clitest::CliRun none = RunCli({"--batch", empty.path(), out.path(), "--report", out / "report.csv", "--quiet"});
  EXPECT_EQ(none.status, 0) << none.err;
  EXPECT_EQ(none.out, "0 of 0 pairs written, 0 failed, 0 files left over\n");
  EXPECT_TRUE(Text(fixtures::ReadAll(out / "report.csv")).starts_with("first,second,status,reason,"));

  empty.Write("alone.png", fixtures::MakePng(kW, kH, Gradient));
  const clitest::CliRun alone = RunCli({"--batch", empty.path(), out.path(), "--quiet"});
  EXPECT_EQ(alone.status, 1);
  EXPECT_EQ(alone.out, "0 of 0 pairs written, 0 failed, 1 files left over\n");
}

}  // namespace
