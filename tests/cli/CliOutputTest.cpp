// tavrin-cli writes exactly the file the window writes after the same
// presses: each case runs the built program and the composer in process,
// and the two files must be equal byte for byte.
#include <gtest/gtest.h>


#include <cmath>
#include <cstdint>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "CliProcess.h"
#include "ComposerRoute.h"
#include "draw/Bitmap.h"
#include "files/BitmapFileReader.h"
#include "files/JpegDecoder.h"
#include "files/PictureWriter.h"
#include "files/PngDecoder.h"
#include "res/ResourceIds.h"
#include "support/ComposerFixture.h"
#include "support/PictureFixtures.h"
#include "support/StereoScene.h"
#include "support/TempFolder.h"

namespace {

using clitest::ListFolder;
using clitest::Presses;
using clitest::RunCli;
using fixtures::TempFolder;
using namespace res;

// The pictures of the pair, as 0x00RRGGBB colours. The second is of another
// size than the first, as a real pair may be.
constexpr int kFirstW = 40, kFirstH = 30;
constexpr int kSecondW = 44, kSecondH = 28;
std::uint32_t FirstColour(int x, int y) { return testsupport::PatternWord(x, y); }
std::uint32_t SecondColour(int x, int y) { return testsupport::PatternWord(3 * x + 1, 2 * y + 5); }

// A written picture read back as 0x00RRGGBB words.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> words;
  std::uint32_t At(int x, int y) const { return words[static_cast<std::size_t>(y) * width + x]; }
};

Picture ReadBack(const std::string& path) {
  Picture picture;
  const fixtures::Bytes bytes = fixtures::ReadAll(path);
  const files::ByteSpan span(bytes.data(), bytes.size());
  if (path.ends_with(".bmp")) {
    draw::HBITMAP b = files::ReadBitmapFile(span);
    if (b == nullptr) return picture;
    picture = Picture{b->Width(), b->Height(), {b->Pixels(), b->Pixels() + b->PixelCount()}};
    draw::DeleteBitmap(b);
    return picture;
  }
  const files::DecodedPicturePtr p = path.ends_with(".png") ? files::DecodePng(span) : files::DecodeJpeg(span);
  if (!p) return picture;
  picture.width = p->Width();
  picture.height = p->Height();
  for (std::size_t i = 0; i < p->PixelCount(); ++i) {
    const std::uint8_t* q = p->Pixels() + 4 * i;
    picture.words.push_back(std::uint32_t{q[0]} << 16 | std::uint32_t{q[1]} << 8 | q[2]);
  }
  return picture;
}

class CliOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    first_ = data_.Write("first.bmp", fixtures::MakeBmp24(kFirstW, kFirstH, FirstColour));
    second_ = data_.Write("second.bmp", fixtures::MakeBmp24(kSecondW, kSecondH, SecondColour));
    std::filesystem::create_directory(data_ / "cli");
    std::filesystem::create_directory(data_ / "window");
  }

  // Runs both routes; expects success, and returns the path of the file the
  // program wrote, `written` being the name a save gives it.
  std::string RunBoth(const std::vector<std::string>& options, const Presses& presses, const std::string& output,
                      const std::string& written) {
    std::vector<std::string> args = options;
    args.insert(args.end(), {first_, second_, data_ / ("cli/" + output)});
    const clitest::CliRun run = RunCli(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "");
    clitest::ComposeInProcess(first_, second_, data_ / ("window/" + output), presses);

    const std::string cliFile = data_ / ("cli/" + written);
    const fixtures::Bytes cliBytes = fixtures::ReadAll(cliFile);
    EXPECT_FALSE(cliBytes.empty());
    EXPECT_TRUE(cliBytes == fixtures::ReadAll(data_ / ("window/" + written))) << "files differ: " << written;
    // Nothing but the output is left behind.
    EXPECT_EQ(ListFolder(data_ / "cli"), std::vector<std::string>{written});
    return cliFile;
  }

  TempFolder data_;
  std::string first_;
  std::string second_;
};

struct OutputCase {
  const char* name;
  std::vector<std::string> options;
  Presses presses;
  const char* output;
  draw::Size size{};  // of the written picture, when the case knows it
};

const OutputCase kOutputCases[] = {
    {"ShiftAndTurn",
     {"--shift", "7,-3", "--angle", "0.5"},
     {.commands = {IDC_SHIFT_RIGHT_LARGE, IDC_SHIFT_RIGHT_SMALL, IDC_SHIFT_UP_SMALL, IDC_SHIFT_UP_SMALL,
                   IDC_SHIFT_UP_SMALL, IDC_ROTATE_CW_SMALL}},
     "turned.png"},
    {"SwapGrayLeftDownCounterClockwise",
     {"--swap", "--gray", "--shift=-13,8", "--angle=-3.5"},
     {.commands = {IDC_SWAP, IDC_BLACK_WHITE, IDC_SHIFT_LEFT_LARGE, IDC_SHIFT_LEFT_LARGE, IDC_SHIFT_LEFT_SMALL,
                   IDC_SHIFT_DOWN_LARGE, IDC_SHIFT_DOWN_SMALL, IDC_SHIFT_DOWN_SMALL, IDC_ROTATE_CCW_LARGE,
                   IDC_ROTATE_CCW_SMALL}},
     "swapped.bmp"},
    {"PaneSmallerThanPictures",
     {"--pane", "30x20", "--shift", "7,-3", "--angle", "3"},
     {.commands = {IDC_SHIFT_RIGHT_LARGE, IDC_SHIFT_RIGHT_SMALL, IDC_SHIFT_UP_SMALL, IDC_SHIFT_UP_SMALL,
                   IDC_SHIFT_UP_SMALL, IDC_ROTATE_CW_LARGE},
      .pane = draw::Size{30, 20}},
     "pane.png",
     {30, 20}},
    {"PaneLargerThanPicturesWithBackground",
     {"--pane", "91x70", "--background", "FF8000", "--angle", "-6", "--swap"},
     {.commands = {IDC_ROTATE_CCW_LARGE, IDC_ROTATE_CCW_LARGE, IDC_SWAP},
      .background = draw::MakeColor(0xFF, 0x80, 0x00),
      .pane = draw::Size{91, 70}},
     "pane-large.bmp",
     {91, 70}},
    {"RegionAtScaleOne",
     {"--region", "5,4,30,20", "--shift", "2,1"},
     {.commands = {IDC_SHIFT_RIGHT_SMALL, IDC_SHIFT_RIGHT_SMALL, IDC_SHIFT_DOWN_SMALL},
      .region = std::array<int, 4>{5, 4, 30, 20}},
     "region.png",
     {25, 16}},
    // The pane shows the pictures at half size: the marked spans double.
    {"RegionCornersReversedOnHalfScalePane",
     {"--pane", "20x15", "--region", "15,12,2,3", "--angle", "0.5"},
     {.commands = {IDC_ROTATE_CW_SMALL}, .pane = draw::Size{20, 15}, .region = std::array<int, 4>{15, 12, 2, 3}},
     "pane-region.bmp",
     {26, 18}},
    // The other colour modes mix full-colour layers, on screen and saved.
    {"DuboisSwapGrayTurn",
     {"--mode", "dubois", "--swap", "--gray", "--angle", "3", "--shift", "6,-1"},
     {.commands = {IDM_MODE_DUBOIS, IDC_SWAP, IDC_BLACK_WHITE, IDC_ROTATE_CW_LARGE, IDC_SHIFT_RIGHT_LARGE,
                   IDC_SHIFT_UP_SMALL}},
     "dubois.png"},
    {"HalfColourPane",
     {"--pane", "30x20", "--mode", "yarim", "--shift", "-7,3", "--angle", "-0.5"},
     {.commands = {IDM_MODE_HALF, IDC_SHIFT_LEFT_LARGE, IDC_SHIFT_LEFT_SMALL, IDC_SHIFT_DOWN_SMALL,
                   IDC_SHIFT_DOWN_SMALL, IDC_SHIFT_DOWN_SMALL, IDC_ROTATE_CCW_SMALL},
      .pane = draw::Size{30, 20}},
     "half-pane.png",
     {30, 20}},
    {"OptimisedRegion",
     {"--mode", "optimised", "--region", "5,4,30,20", "--angle", "0.5"},
     {.commands = {IDM_MODE_OPTIMISED, IDC_ROTATE_CW_SMALL}, .region = std::array<int, 4>{5, 4, 30, 20}},
     "optimised-region.bmp",
     {25, 16}},
    // A chosen frame after a turn; within what both eyes see.
    {"FrameAfterTurn",
     {"--angle", "3", "--crop", "5,4,20,12"},
     {.commands = {IDC_ROTATE_CW_LARGE}, .frame = draw::Rect{5, 4, 25, 16}},
     "frame.png",
     {20, 12}},
    {"DuboisFrameWithinCommonPart",
     {"--mode", "dubois", "--crop-common", "--shift", "6,-1", "--crop", "2,0,30,30"},
     {.commands = {IDM_MODE_DUBOIS, IDM_CROP_COMMON, IDC_SHIFT_RIGHT_LARGE, IDC_SHIFT_UP_SMALL},
      .frame = draw::Rect{2, 0, 32, 30}},
     "dubois-frame.bmp",
     {30, 28}},
    // Zoom, keystone and lens are the turn's own pass, stepped by the menu.
    {"ZoomKeystoneLens",
     {"--zoom", "100.3", "--keystone", "0.2,-0.1", "--lens", "0.2", "--angle", "0.5"},
     {.commands = {IDM_ZOOM_IN, IDM_ZOOM_IN, IDM_ZOOM_IN, IDM_KEYSTONE_TOP_WIDER, IDM_KEYSTONE_TOP_WIDER,
                   IDM_KEYSTONE_RIGHT_SHORTER, IDM_LENS_MIDDLE_LARGER, IDM_LENS_MIDDLE_LARGER, IDC_ROTATE_CW_SMALL}},
     "warped.jpg"},
    // The common part of the whole picture, without a chosen frame.
    {"HalfColourCommonPart",
     {"--mode", "yarim", "--crop-common", "--shift", "6,-1", "--angle", "-0.5"},
     {.commands = {IDM_MODE_HALF, IDM_CROP_COMMON, IDC_SHIFT_RIGHT_LARGE, IDC_SHIFT_UP_SMALL, IDC_ROTATE_CCW_SMALL}},
     "common.tiff"},
    // A marked rectangle kept to what both eyes see.
    {"GreyRegionWithinCommonPart",
     {"--gray", "--crop-common", "--shift", "-7,2", "--region", "1,1,38,25"},
     {.commands = {IDC_BLACK_WHITE, IDM_CROP_COMMON, IDC_SHIFT_LEFT_LARGE, IDC_SHIFT_LEFT_SMALL,
                   IDC_SHIFT_DOWN_SMALL, IDC_SHIFT_DOWN_SMALL},
      .region = std::array<int, 4>{1, 1, 38, 25}},
     "region-common.gif"},
    {"OptimisedSwapTurn",
     {"--mode", "optimised", "--swap", "--angle", "3"},
     {.commands = {IDM_MODE_OPTIMISED, IDC_SWAP, IDC_ROTATE_CW_LARGE}},
     "optimised.tif"},
};

void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.name; }

class CliOutputCaseTest : public CliOutputTest, public ::testing::WithParamInterface<OutputCase> {};

TEST_P(CliOutputCaseTest, WritesWhatTheWindowWrites) {
  const OutputCase& c = GetParam();
  const std::string written = RunBoth(c.options, c.presses, c.output, c.output);
  if (c.size.width != 0) {
    const Picture picture = ReadBack(written);
    EXPECT_EQ((draw::Size{picture.width, picture.height}), c.size);
  }
}

INSTANTIATE_TEST_SUITE_P(Options, CliOutputCaseTest, ::testing::ValuesIn(kOutputCases),
                         [](const ::testing::TestParamInfo<OutputCase>& info) { return info.param.name; });

// The plainest pair checked against the definition, so that the two routes
// cannot agree on nonsense: red from the first picture, green and blue from
// the second where it lies under the first (it is less tall), at the first
// picture's size.
TEST_F(CliOutputTest, PlainSaveTakesRedFromFirstAndGreenBlueFromSecond) {
  const Picture picture = ReadBack(RunBoth({}, {}, "plain.bmp", "plain.bmp"));
  ASSERT_EQ(picture.width, kFirstW);
  ASSERT_EQ(picture.height, kFirstH);
  for (int y = 0; y < kFirstH; ++y) {
    for (int x = 0; x < kFirstW; ++x) {
      const std::uint32_t cyan = y < kSecondH ? SecondColour(x, y) & 0x00FFFFu : 0;
      ASSERT_EQ(picture.At(x, y), (FirstColour(x, y) & 0xFF0000u) | cyan) << x << "," << y;
    }
  }
}

TEST_F(CliOutputTest, BackgroundColoursTheCornersATurnAdds) {
  const Picture turned = ReadBack(RunBoth({"--background", "102030", "--angle", "10"},
                                          {.commands = {IDC_ROTATE_CW_LARGE, IDC_ROTATE_CW_LARGE, IDC_ROTATE_CW_LARGE,
                                                        IDC_ROTATE_CW_SMALL, IDC_ROTATE_CW_SMALL},
                                           .background = draw::MakeColor(0x10, 0x20, 0x30)},
                                          "corner.bmp", "corner.bmp"));
  ASSERT_FALSE(turned.words.empty());
  // The second layer is cyan: the corner's red is the background's alone.
  EXPECT_EQ(turned.At(0, 0) >> 16, 0x10u);
}

TEST_F(CliOutputTest, PaneShowsBackgroundLayersAndFrame) {
  const Picture pane = ReadBack(RunBoth({"--pane", "60x50", "--background", "406080"},
                                        {.background = draw::MakeColor(0x40, 0x60, 0x80), .pane = draw::Size{60, 50}}, "pane.bmp",
                                        "pane.bmp"));
  ASSERT_EQ(pane.width, 60);
  ASSERT_EQ(pane.height, 50);
  EXPECT_EQ(pane.At(0, 0), 0u);  // the frame
  // Right of the first layer: the erased pane ORed with the cyan layer.
  EXPECT_EQ(pane.At(kFirstW + 2, 2), 0x406080u | (SecondColour(kFirstW + 2, 2) & 0x00FFFFu));
  EXPECT_EQ(pane.At(50, 40), 0x406080u);  // below both layers: erased only
}

// A frame that reaches outside the 3D picture is refused, naming the
// picture's size; nothing is written.
TEST_F(CliOutputTest, FrameOutsideThePictureWritesNothing) {
  for (const char* frame : {"30,0,11,10", "0,25,5,6"}) {
    const clitest::CliRun run = RunCli({"--crop", frame, first_, second_, data_ / "cli/out.png"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(std::string("--crop ") + frame + " reaches outside the 3D picture, which is 40x30 pixels"),
              std::string::npos)
        << run.err;
  }
  EXPECT_TRUE(ListFolder(data_ / "cli").empty());
}

// The save dialog gives a bare name the JPEG extension, as in the window.
TEST_F(CliOutputTest, BareNameIsWrittenAsJpeg) {
  const Picture picture = ReadBack(RunBoth({"--gray"}, {.commands = {IDC_BLACK_WHITE}}, "bare", "bare.jpg"));
  EXPECT_EQ(picture.width, kFirstW);
  EXPECT_EQ(picture.height, kFirstH);
}

TEST_F(CliOutputTest, JpegPairIsReadByTheWindowsLoaders) {
  first_ = data_.Write("first.jpg", fixtures::MakeJpeg(kFirstW, kFirstH, FirstColour));
  second_ = data_.Write("second.JPEG", fixtures::MakeJpeg(kSecondW, kSecondH, SecondColour));
  RunBoth({"--shift", "1,1"}, {.commands = {IDC_SHIFT_RIGHT_SMALL, IDC_SHIFT_DOWN_SMALL}}, "pair.png", "pair.png");
}

// --auto is the window's "Avtomatik tekislash": the same file, and one
// line of what was found (here the left view was drawn turned by 1.5
// degrees and moved 12 pixels up). --report without OUTPUT writes the
// JSON report and nothing else.
TEST_F(CliOutputTest, AutoAlignsAsTheWindowsButtonAndPrintsWhatItFound) {
  const aligntest::ViewPose askew{1.5, 0.0, -12.0};
  const auto write = [&](const char* name, draw::HBITMAP view) {
    const std::string path = data_ / name;
    EXPECT_TRUE(files::WritePictureFile(view, path).ok());
    draw::DeleteBitmap(view);
    return path;
  };
  const std::string left = write("left.bmp", aligntest::DrawView(480, 360, aligntest::Eye::Left, askew));
  const std::string right = write("right.bmp", aligntest::DrawView(480, 360, aligntest::Eye::Right));

  const clitest::CliRun run = RunCli({"--auto", left, right, data_ / "cli/auto.png"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  std::smatch found;
  ASSERT_TRUE(std::regex_match(
      run.out, found,
      std::regex(R"(shift -?\d+,(-?\d+) angle (-?\d+(?:\.\d{1,3})?) zoom \d+\.\d\d% keystone -?\d+\.\d\d%,-?\d+\.\d\d% )"
                 R"(depth \d+\.\d\d% residual \d+\.\d\d px p95 \d+\.\d\d px\n)")))
      << run.out;
  EXPECT_NEAR(std::stod(found[2].str()), 1.5, 0.05);

  clitest::ComposeInProcess(left, right, data_ / "window/auto.png", {.commands = {IDC_AUTO_ALIGN}});
  EXPECT_TRUE(fixtures::ReadAll(data_ / "cli/auto.png") == fixtures::ReadAll(data_ / "window/auto.png"));

  const std::vector<std::string> before = clitest::ListFolder(data_.path());
  const clitest::CliRun analysis = RunCli({"--report", data_ / "report.json", left, right});
  ASSERT_EQ(analysis.status, 0) << analysis.err;
  EXPECT_EQ(analysis.out, run.out);
  std::vector<std::string> after = clitest::ListFolder(data_.path());
  std::erase(after, "report.json");
  EXPECT_EQ(after, before);
  const fixtures::Bytes bytes = fixtures::ReadAll(data_ / "report.json");
  const std::string json(bytes.begin(), bytes.end());
  for (const char* field :
       {"\"verdict\": \"aligned\"", "\"shiftX\": ", "\"zoom\": ", "\"keystoneV\": ",
        "\"keystoneH\": ", "\"offsetY\": ", "\"depthPercent\": ", "\"nearest\": {\"x\": ", "\"farthest\": {\"x\": ",
        "\"residual\": {\"mean\": ", "\"p95\": ", "\"topLeft\": {\"mean\": ", "\"bottomRight\": ",
        "\"matches\": ", "\"inliers\": "}) {
    EXPECT_NE(json.find(field), std::string::npos) << field << " in " << json;
  }
  const std::size_t angle = json.find("\"angle\": ");
  ASSERT_NE(angle, std::string::npos);
  EXPECT_NEAR(std::stod(json.substr(angle + 9)), 1.5, 0.05);
  // At most half a pixel: the whole pixels are the shift's.
  const std::size_t offsetY = json.find("\"offsetY\": ");
  ASSERT_NE(offsetY, std::string::npos);
  EXPECT_LE(std::fabs(std::stod(json.substr(offsetY + 11))), 0.5);
}

}  // namespace
