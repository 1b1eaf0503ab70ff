// tavrin-cli writing the aligned pair instead of the 3D picture (the
// output's suffix or --export), the 3D picture kept to what both eyes see,
// and a whole folder at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "CliProcess.h"
#include "compose/Composition.h"
#include "files/ExifBlock.h"
#include "files/LoadPicture.h"
#include "files/StereoFile.h"
#include "support/PictureFixtures.h"
#include "support/StereoFixtures.h"
#include "support/TempFolder.h"

namespace {

using clitest::RunCli;
using fixtures::Bytes;

std::uint32_t Gradient(int x, int y) { return static_cast<std::uint32_t>(x * 5 << 16 | y * 8 << 8 | 0x40); }
std::uint32_t Stripes(int x, int y) { return (x / 4 + y / 4) % 2 ? 0x2060C0u : 0xE0A020u; }

constexpr int kW = 40, kH = 30;

// The composition of the two files with a shift and a turn, in process.
void Compose(compose::Composition& c, const std::string& first, const std::string& second) {
  c.LoadPair(first, second);
  compose::Alignment a;
  a.shiftX = 3;
  a.shiftY = -2;
  a.angle = 2.0;
  c.SetAlignment(a);
}

bool Near(const draw::Bitmap& a, const draw::Bitmap& b, int tolerance) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (std::size_t i = 0; i < a.PixelCount(); ++i) {
    for (int shift : {0, 8, 16}) {
      const int d = static_cast<int>(a.Pixels()[i] >> shift & 0xFF) - static_cast<int>(b.Pixels()[i] >> shift & 0xFF);
      if (std::abs(d) > tolerance) return false;
    }
  }
  return true;
}

class CliExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixtures::JpegOptions withExif;
    withExif.exifOrientation = 1;
    first_ = data_.Write("first.jpg", fixtures::MakeJpeg(kW, kH, Gradient, withExif));
    second_ = data_.Write("second.jpg", fixtures::MakeJpeg(kW, kH, Stripes));
  }
  std::vector<std::string> Args(std::vector<std::string> more) const {
    std::vector<std::string> args{"--shift", "3,-2", "--angle", "2", first_, second_};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }

  fixtures::TempFolder data_;
  std::string first_;
  std::string second_;
};

// An MPO named by its suffix and a JPS asked for by --export under another
// name read back as the views the composition gives (within JPEG error);
// the MPO keeps the first input's Exif. (A JPS view's edge shares JPEG
// blocks with the other view across the seam.)
TEST_F(CliExportTest, StereoFilesHoldTheAlignedViews) {
  compose::Composition c;
  Compose(c, first_, second_);
  const compose::Composition::StereoViewPair views = c.RenderViews();
  ASSERT_TRUE(views.ok());
  for (const std::vector<std::string>& out :
       {std::vector<std::string>{data_ / "pair.mpo"}, std::vector<std::string>{"--export", "jps", data_ / "pair"}}) {
    SCOPED_TRACE(out.back());
    const clitest::CliRun run = RunCli(Args(out));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string written = out.size() == 1 ? out[0] : out.back() + ".jps";
    const files::StereoLoad load = files::LoadStereoFile(written, 0xFFFFFF);
    ASSERT_EQ(load.status, files::StereoStatus::kPair);
    EXPECT_TRUE(Near(*load.pair.first, *views.left, 16));
    EXPECT_TRUE(Near(*load.pair.second, *views.right, 16));
  }
  const Bytes mpo = fixtures::ReadAll(data_ / "pair.mpo");
  EXPECT_FALSE(files::ExifBlockOf(files::ByteSpan(mpo.data(), mpo.size())).empty());
}

// --crop-common writes the 3D picture kept to the shared rectangle, exactly
// as the composition cuts it; a layout export goes in the picture format
// its name asks for.
TEST_F(CliExportTest, CropCommonAndLayoutsFollowTheComposition) {
  compose::Composition c;
  Compose(c, first_, second_);
  c.SetCropCommon(true);
  const draw::OwnedBitmap kept = c.RenderFull();
  ASSERT_TRUE(kept);
  ASSERT_EQ(RunCli(Args({"--crop-common", data_ / "kept.bmp"})).status, 0);
  const files::LoadResult read = files::LoadPicture(data_ / "kept.bmp", 0xFFFFFF);
  ASSERT_TRUE(read.ok());
  EXPECT_TRUE(Near(*read.picture, *kept, 0));

  ASSERT_EQ(RunCli(Args({"--export", "sbs-half", data_ / "half.bmp"})).status, 0);
  const files::LoadResult half = files::LoadPicture(data_ / "half.bmp", 0xFFFFFF);
  ASSERT_TRUE(half.ok());
  EXPECT_EQ(half.picture->Width(), kept->Width() / 2 * 2);
  EXPECT_EQ(half.picture->Height(), kept->Height());

  // A chosen frame cuts both views to it, within what both eyes see.
  compose::Alignment framed = c.alignment();
  framed.crop = draw::Rect{4, 2, 24, 27};
  c.SetAlignment(framed);
  ASSERT_EQ(c.ViewsRect(), draw::IntersectRect(c.SharedRect(), *framed.crop));
  const compose::Composition::StereoViewPair views = c.RenderViews();
  ASSERT_TRUE(views.ok());
  ASSERT_EQ(RunCli(Args({"--crop", "4,2,20,25", "--export", "sbs", data_ / "framed.bmp"})).status, 0);
  const files::LoadResult sbs = files::LoadPicture(data_ / "framed.bmp", 0xFFFFFF);
  ASSERT_TRUE(sbs.ok());
  EXPECT_EQ(sbs.picture->Width(), 2 * views.left->Width());
  EXPECT_EQ(sbs.picture->Height(), views.left->Height());
}

// Options that do not go together, and a kind that is none, are usage
// errors; pictures that do not overlap are a failure, nothing written.
TEST_F(CliExportTest, RefusalsWriteNothing) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"--export", "stereo", first_, second_, data_ / "o"}, 2, "--export: 'stereo' is not a stereo export"},
      {{"--export", "mpo", "--pane", "10x10", first_, second_, data_ / "o"}, 2, "--export writes the aligned pair"},
      {{"--batch", data_.path()}, 2, "--batch expected INFOLDER OUTFOLDER"},
      {{"--shift", "100,0", first_, second_, data_ / "o.mpo"}, 1, "cannot write"},
      {{"--shift", "100,0", "--crop-common", first_, second_, data_ / "o.bmp"}, 1, "cannot write"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const clitest::CliRun run = RunCli(c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err.rfind("tavrin-cli: " + c.message, 0), 0u) << run.err;
  }
  EXPECT_EQ(data_.List(), (std::vector<std::string>{"first.jpg", "second.jpg"}));
}

// A folder with a pair by name marker, a stereo file, a pair whose second
// picture is damaged, a picture alone and a file no reader takes: the two
// good pairs are written (named after their first file), the damaged pair
// fails, the rest is reported, and the exit status says some failed.
TEST(CliBatchTest, FolderOfPairsIsReportedPairByPair) {
  fixtures::TempFolder in;
  fixtures::TempFolder out;
  const Bytes left = fixtures::MakeJpeg(kW, kH, Gradient);
  const Bytes right = fixtures::MakeJpeg(kW, kH, Stripes);
  in.Write("a_L.jpg", left);
  in.Write("a_R.jpg", right);
  in.Write("b.mpo", fixtures::MakeMpo({{left, fixtures::kMpBaselinePrimary}, {right, fixtures::kMpDisparity}}));
  in.Write("c_L.jpg", left);
  Bytes damaged = right;
  damaged.resize(damaged.size() / 3);
  in.Write("c_R.jpg", damaged);
  in.Write("lonely.bmp", fixtures::MakeBmp24(kW, kH, Gradient));
  in.Write("notes.jpg", Bytes{'n', 'o', 't', 'e', 's'});

  const clitest::CliRun run =
      RunCli({"--batch", in.path(), out.path(), "--lens", "1.5", "--report", out / "report.csv", "--quiet"});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.out, "2 of 3 pairs written, 1 failed, 2 files left over\n");
  EXPECT_EQ(run.err.rfind("tavrin-cli: cannot read the second picture", 0), 0u) << run.err;
  EXPECT_EQ(out.List(), (std::vector<std::string>{"a_L.jpg", "b.jpg", "report.csv"}));
  const Bytes report = fixtures::ReadAll(out / "report.csv");
  const std::string text(report.begin(), report.end());
  for (const char* row : {"first,second,status,reason,shift_x,shift_y,angle,zoom,keystone_v,keystone_h,lens,"
                          "depth_percent,residual_mean_px,residual_p95_px,output\r\n",
                          "a_L.jpg,a_R.jpg,written,,0,0,0.000,100.000,0.000,0.000,1.500,,,,a_L.jpg\r\n",
                          "b.mpo,,written,,0,0,0.000,100.000,0.000,0.000,1.500,,,,b.jpg\r\n",
                          "c_L.jpg,c_R.jpg,failed,\"cannot read the second picture", "lonely.bmp,,unpaired,",
                          "notes.jpg,,unreadable,"}) {
    EXPECT_NE(text.find(row), std::string::npos) << row << "\n" << text;
  }

  // Exports in the input folder itself keep clear of the inputs' names.
  const clitest::CliRun again = RunCli({"--batch", in.path(), in.path(), "--export", "sbs", "--quiet"});
  EXPECT_EQ(again.status, 1);
  const std::vector<std::string> names = in.List();
  EXPECT_NE(std::find(names.begin(), names.end(), "a_L-3d.jpg"), names.end());
  EXPECT_EQ(fixtures::ReadAll(in / "a_L.jpg"), left);
}

}  // namespace
