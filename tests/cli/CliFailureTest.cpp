// Every failure of tavrin-cli is one line on standard error naming the file
// and the reason, exit status 2 for usage errors and 1 for the rest, and
// nothing written: an existing OUTPUT keeps its bytes.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CliProcess.h"
#include "support/ComposerFixture.h"
#include "support/PictureFixtures.h"
#include "support/TempFolder.h"

namespace {

using clitest::ListFolder;
using clitest::RunCli;
using fixtures::TempFolder;

// Bytes placed at an output path before a failing run, so the test can check afterwards that the
// failure left that file exactly as it was.
const fixtures::Bytes kOldOutput{'o', 'l', 'd'};

// Fixture for failing runs: each test gets a fresh temporary folder holding two 12 x 10 pictures
// of one pattern, a bitmap as first and a JPEG as second, so that only the case's own option or
// file can cause the failure.
class CliFailureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto colour = [](int x, int y) { return testsupport::PatternWord(x, y); };
    first_ = data_.Write("first.bmp", fixtures::MakeBmp24(12, 10, colour));
    second_ = data_.Write("second.jpg", fixtures::MakeJpeg(12, 10, colour));
  }

  // Runs the program and checks what every failure must show: the status,
  // one line on standard error that holds `reason`, nothing on standard
  // output, and the folder as it was.
  void ExpectFailure(const std::vector<std::string>& args, int status, const std::string& reason) {
    // The folder's names are listed before the run and compared at the end, so any file the run
    // creates, even one it leaves half written, fails the test.
    const std::vector<std::string> before = ListFolder(data_.path());
    const clitest::CliRun run = RunCli(args);
    EXPECT_EQ(run.status, status) << run.err;
    EXPECT_TRUE(run.err.starts_with("tavrin-cli: ")) << run.err;
    EXPECT_NE(run.err.find(reason), std::string::npos) << run.err;
    // One line means the only newline is the last character. On empty standard error size() - 1
    // wraps to npos, which find also returns, so this check alone would pass; the prefix check
    // above is what rejects an empty message.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ListFolder(data_.path()), before);
  }

  // Per-test temporary folder; first_ and second_ are the paths its Write calls returned.
  TempFolder data_;
  std::string first_;
  std::string second_;
};

struct UsageCase {
  const char* name;
  std::vector<std::string> options;
  const char* reason;
};

// Every case here must end with status 2, the usage-error status, and leave the folder unchanged.
const UsageCase kUsageCases[] = {
    {"ShiftOneNumber", {"--shift", "7"}, "--shift: '7' is not X,Y"},
    {"ShiftNotANumber", {"--shift=7,x"}, "--shift: '7,x' is not X,Y"},
    {"ShiftBeyondInt", {"--shift", "2147483648,0"}, "--shift: '2147483648,0'"},
    {"AngleNotFinite", {"--angle", "inf"}, "--angle: 'inf' is not a number of degrees"},
    {"ZoomOutOfRange", {"--zoom", "300"}, "--zoom: '300' is not a percentage from 50 to 200"},
    {"KeystoneOneNumber", {"--keystone", "2"}, "--keystone: '2' is not V,H"},
    {"KeystoneTooLarge", {"--keystone=1,60"}, "--keystone: '1,60'"},
    {"AngleTrailing", {"--angle", "0.5deg"}, "--angle: '0.5deg'"},
    {"BackgroundShort", {"--background", "F0F0F"}, "--background: 'F0F0F' is not a colour RRGGBB"},
    {"BackgroundNotHex", {"--background", "G0F0F0"}, "--background: 'G0F0F0'"},
    {"PaneNoSeparator", {"--pane", "300"}, "--pane: '300' is not WxH"},
    {"PaneZero", {"--pane", "0x20"}, "--pane: '0x20'"},
    {"PaneTooManyPixels", {"--pane", "1000000x1000"}, "more pixels than a pane can hold"},
    {"RegionThreeNumbers", {"--region", "1,2,3"}, "--region: '1,2,3' is not X1,Y1,X2,Y2"},
    {"RegionEmpty", {"--region", "4,2,4,9"}, "--region: '4,2,4,9' is empty"},
    {"FlagWithValue", {"--swap=1"}, "--swap takes no value"},
    {"UnknownOption", {"--shfit", "1,1"}, "unknown option '--shfit'"},
    {"MissingValue", {"--angle"}, "--angle needs a value"},
    {"ModeUnknown", {"--mode", "color"}, "--mode: 'color' is not a colour mode (colour, half, optimised, dubois)"},
    {"MatrixMissing", {"--matrix", "/nonexistent/glasses.txt"}, "--matrix: cannot read"},
    {"AutoWithValue", {"--auto=yes"}, "--auto takes no value"},
};

// Google Test prints a parameter with this overload in failure messages and test lists, giving the
// case's name instead of the raw bytes of the struct.
void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }

// Deriving from the fixture as well gives each parameterised test the folder, the two pictures and
// ExpectFailure.
class CliUsageTest : public CliFailureTest, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(CliUsageTest, BadOptionIsAUsageError) {
  std::vector<std::string> args{first_, second_, data_ / "out.png"};
  // Options may follow the names; a missing value is only missing at the end.
  args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
  ExpectFailure(args, 2, GetParam().reason);
}

// The generator uses each case's name as the test name; Google Test accepts only letters, digits
// and underscores there, which every name in the table keeps to.
INSTANTIATE_TEST_SUITE_P(Options, CliUsageTest, ::testing::ValuesIn(kUsageCases),
                         [](const ::testing::TestParamInfo<UsageCase>& info) { return info.param.name; });

TEST_F(CliFailureTest, WrongNumberOfNamesIsAUsageError) {
  // The count is spelt out with "names" for 0 and 4 but "name" for 1.
  ExpectFailure({}, 2, "expected FIRST SECOND OUTPUT or STEREOFILE OUTPUT, got 0 names");
  ExpectFailure({first_}, 2, "expected FIRST SECOND OUTPUT or STEREOFILE OUTPUT, got 1 name");
  ExpectFailure({first_, second_, data_ / "a.png", data_ / "b.png"}, 2, "got 4 names");
}

// "--swap" after the separator is likewise taken as a name, so the four names are the two
// pictures, "-x.png" and "--swap".
TEST_F(CliFailureTest, DoubleDashEndsTheOptions) {
  // "-x.png" is then a name, and a fourth one.
  ExpectFailure({"--", first_, second_, "-x.png", "--swap"}, 2, "got 4 names");
}

struct ReadCase {
  const char* name;
  const char* file;  // written into the folder unless empty content
  fixtures::Bytes content;
  const char* reason;
};

// A still-picture header that says "animation": a WebP canvas of 8 x 8.
fixtures::Bytes AnimatedWebp() {
  fixtures::Bytes b = {'R', 'I', 'F', 'F', 22, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', 'X', 10, 0, 0, 0,
                       0x02, 0, 0, 0, 7, 0, 0, 7, 0, 0};
  return b;
}

// A 2 x 2 TIFF of one 32-bit floating-point sample a pixel.
fixtures::Bytes FloatTiff() {
  fixtures::Bytes b = {'I', 'I', 42, 0, 8, 0, 0, 0, 10, 0};
  // Appends one 12-byte directory entry: tag and type as two little-endian bytes each, a count of
  // one, then the value as four little-endian bytes.
  const auto entry = [&b](int tag, int type, std::uint32_t value) {
    for (const std::uint32_t v : {std::uint32_t(tag), std::uint32_t(type)}) {
      b.push_back(static_cast<std::uint8_t>(v));
      b.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    for (int i = 0; i < 4; ++i) b.push_back(i == 0 ? 1 : 0);  // count 1
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  };
  constexpr int kShort = 3, kLong = 4;
  entry(256, kShort, 2);
  entry(257, kShort, 2);
  entry(258, kShort, 32);
  entry(259, kShort, 1);
  entry(262, kShort, 1);
  entry(273, kLong, 8 + 2 + 10 * 12 + 4);
  entry(277, kShort, 1);
  entry(278, kShort, 2);
  entry(279, kLong, 16);
  entry(339, kShort, 3);
  b.insert(b.end(), 4, 0);   // no next directory
  b.insert(b.end(), 16, 0x3F);  // four floats
  return b;
}

TEST_F(CliFailureTest, UnreadablePictureNamesFileAndReason) {
  const std::string output = data_.Write("out.png", kOldOutput);
  const std::vector<ReadCase> cases = {
      {"missing", "missing.bmp", {}, "No such file or directory"},
      {"garbage", "garbage.jpg", {'n', 'o', 't', ' ', 'a', ' ', 'j', 'p', 'e', 'g'},
       "the picture decoder cannot decode it: it is no JPEG, GIF, icon, bitmap, PNG, TIFF, WebP or HEIC content, it is "
       "damaged, or it is larger than allowed (at most 65535 pixels a side and 134217728 pixels in all)\n"},
      {"jpeg named bmp", "photo.bmp", fixtures::MakeJpeg(8, 8, [](int, int) { return 0x808080u; }),
       "its name asks for the Windows bitmap reader, but the file does not begin like a bitmap file"},
      {"unknown name", "picture.pgm", fixtures::MakePng(8, 8, [](int, int) { return 0xFF808080u; }),
       "no reader takes its name: the readers are chosen by .bmp, .ico, .jpg, .jpeg, .gif, .png, .tif, .tiff, "
       ".webp, .heic or .heif in it\n"},
      {"empty", "empty.gif", {}, "the file is empty"},
      {"animated webp", "moving.webp", AnimatedWebp(), "it is an animated WebP; only still WebP pictures are read\n"},
      {"float tiff", "float.tif", FloatTiff(),
       "its samples are floating-point numbers; TIFF pictures of 8 or 16 bits a sample are read\n"},
  };
  // Each bad file is tried as the first picture and then as the second; the full reason is checked
  // only for the first, while for the second only the prefix up to the colon is checked.
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = data_ / c.file;
    if (std::string(c.name) != "missing") path = data_.Write(c.file, c.content);
    ExpectFailure({path, second_, output}, 1, "cannot read the first picture '" + path + "': " + c.reason);
    ExpectFailure({first_, path, output}, 1, "cannot read the second picture '" + path + "': ");
    // After both failures the existing output must still hold its old bytes.
    EXPECT_EQ(fixtures::ReadAll(output), kOldOutput);
  }
  // A folder given as the first picture fails as a read error (status 1), not as a usage error.
  ExpectFailure({data_.path(), second_, output}, 1, "is a folder");
}

TEST_F(CliFailureTest, UnwritableOutputNamesFileAndReason) {
  // ".xyz" is an extension no encoder takes, so the run must fail before anything touches the
  // file.
  const std::string kept = data_.Write("kept.xyz", kOldOutput);
  ExpectFailure({first_, second_, kept}, 1, "cannot write '" + kept +
                 "': no encoder takes its extension (use .bmp, .dib, .rle, .jpg, .jpeg, .jpe, .jfif, .gif, .tif, "
                 ".tiff, .png)\n");
  EXPECT_EQ(fixtures::ReadAll(kept), kOldOutput);

  const std::string noFolder = data_ / "no-such-folder/out.png";
  ExpectFailure({first_, second_, noFolder}, 1, "cannot write '" + noFolder + "': it could not be written");

  const std::string readOnly = data_.Write("read-only.png", kOldOutput);
  // Write permission is removed from the file, so the write itself is what fails.
  std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  ExpectFailure({first_, second_, readOnly}, 1, "cannot write '" + readOnly + "': it could not be written");
  EXPECT_EQ(fixtures::ReadAll(readOnly), kOldOutput);

  std::filesystem::create_directory(data_ / "folder.png");
  constexpr const char* kNotAFile = "it names a folder or something else that is not a regular file";
  ExpectFailure({first_, second_, data_ / "folder.png"}, 1, kNotAFile);
  ExpectFailure({"--pane", "30x20", first_, second_, data_ / "folder.png"}, 1, kNotAFile);
  // A trailing slash names the folder itself, never a hidden ".jpg" in it.
  const std::string slashed = data_.path() + "/";
  ExpectFailure({first_, second_, slashed}, 1, kNotAFile);
  EXPECT_FALSE(std::filesystem::exists(data_ / ".jpg"));
}

// A write the system refused says what the system gave as the cause. The
// file-size limit (ulimit -f) is the program's own, inherited from here.
TEST_F(CliFailureTest, AFailedWriteNamesItsCause) {
  const std::string kept = data_.Write("kept.bmp", kOldOutput);
  std::filesystem::permissions(kept, std::filesystem::perms::owner_read);
  ExpectFailure({first_, second_, data_ / "none/out.bmp"}, 1, "it could not be written (no such folder)\n");
  ExpectFailure({first_, second_, kept}, 1, "it could not be written (no permission to write there)\n");

  // The file-size limit of this process is lowered to 4096 bytes for the one run only; the child
  // started by RunCli inherits it, and a 200 x 200 bitmap is larger than that.
  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit small = saved;
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const clitest::CliRun run = RunCli({"--pane", "200x200", first_, second_, data_ / "pane.bmp"});
  // The limit is restored straight after the run, before any check, so later writes by this
  // process, such as removing the temporary folder, are not held to 4096 bytes.
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "tavrin-cli: cannot write '" + data_ / "pane.bmp" +
                         "': it could not be written (the file would pass the file-size limit (ulimit -f))\n");
  // pane.bmp is absent from the list, so no partly written file is left behind.
  EXPECT_EQ(ListFolder(data_.path()), (std::vector<std::string>{"first.bmp", "kept.bmp", "second.jpg"}));
}

TEST_F(CliFailureTest, MatrixFileMistakeNamesItsLine) {
  // The file's second line holds "x", which is the line and the text the message must name.
  const std::string glasses = data_.Write("glasses.txt", fixtures::Bytes{'1', ' ', '0', '\n', 'x', '\n'});
  // A mistake in the matrix file counts as a usage error, status 2, like any other bad option
  // value.
  ExpectFailure({"--matrix", glasses, first_, second_, data_ / "out.png"}, 2, "--matrix: line 2: 'x' is not a number");
}

// A pair without matching points (flat pictures) cannot be aligned: nothing
// is printed or written.
TEST_F(CliFailureTest, AutoWithoutMatchesWritesNothing) {
  // One flat grey for both pictures gives the aligner no features to match.
  const auto flat = [](int, int) { return 0x808080u; };
  const std::string left = data_.Write("flat-left.bmp", fixtures::MakeBmp24(200, 150, flat));
  const std::string right = data_.Write("flat-right.bmp", fixtures::MakeBmp24(200, 150, flat));
  ExpectFailure({"--auto", left, right, data_ / "out.png"}, 1, "cannot align '" + left + "' and '" + right + "'");
  // Asked for, the report is written all the same and says why.
  const clitest::CliRun run = RunCli({"--report", data_ / "report.json", left, right, data_ / "out.png"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("; only the report was written"), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists(data_ / "out.png"));
  const fixtures::Bytes bytes = fixtures::ReadAll(data_ / "report.json");
  const std::string json(bytes.begin(), bytes.end());
  // The refusal appears in the JSON with two-space indentation, the verdict line directly before
  // the refusal line.
  EXPECT_NE(json.find("\"verdict\": \"refused\",\n  \"refusal\": \"too-few-features\""), std::string::npos) << json;
}

TEST_F(CliFailureTest, RegionTooLargeToCutWritesNothing) {
  const std::string output = data_.Write("out.bmp", kOldOutput);
  // A region of 1000000000 pixels a side is far beyond anything that can be cut, so it fails with
  // a read-or-write status, not as a usage error.
  ExpectFailure({"--region", "0,0,1000000000,1000000000", first_, second_, output}, 1,
                "the marked region could not be cut out");
  // Kept to what both eyes see, a region beside it keeps nothing: said so,
  // not called too large.
  ExpectFailure({"--crop-common", "--shift", "6,5", "--region", "0,0,3,3", first_, second_, output}, 1,
                "no part of the marked region is seen by both eyes");
  // Neither refusal may touch the existing output.
  EXPECT_EQ(fixtures::ReadAll(output), kOldOutput);
}

TEST(CliInformationTest, HelpAndVersionGoToStandardOutput) {
  for (const char* option : {"-h", "--help"}) {
    // The bad --shift value comes before the help option, yet the run still prints help and exits
    // 0, so help is given even when an earlier option is bad.
    const clitest::CliRun help = RunCli({"--shift", "bad", option});
    EXPECT_EQ(help.status, 0);
    // The formats in it come from the reader table; the words stay as they were.
    EXPECT_TRUE(help.out.starts_with(
        "Usage: tavrin-cli [options] FIRST SECOND OUTPUT\n"
        "       tavrin-cli [options] STEREOFILE OUTPUT\n"
        "       tavrin-cli [options] --split sbs|sbs-cross|ou FILE OUTPUT\n"
        "Makes the red/cyan 3D picture of a stereo pair exactly as the Tavrin window\n"
        "saves it: FIRST coloured red, SECOND cyan. The readers follow from the names\n"
        "(.bmp, .ico, .jpg, .jpeg, .gif, .png, .tif, .tiff, .webp, .heic, .heif);\n"
        "OUTPUT's extension chooses the encoder, and a name without one gets .jpg, as\n"
        "in the window's save dialog.\n\n"
        "With two names, both pictures come from STEREOFILE: a multi-picture file of a\n"))
        << help.out;
    EXPECT_EQ(help.err, "");
  }
  const clitest::CliRun version = RunCli({"--version"});
  EXPECT_EQ(version.status, 0);
  // The version line is compared whole, including its newline.
  EXPECT_EQ(version.out, "tavrin-cli 1.1\n");
  EXPECT_EQ(version.err, "");
}

}  // namespace
