/*
 * Tests the command line's batch helpers: PairFolderFiles turning scanned FolderFile records into
 * pairs plus left-over files with a reason, ScanFolder reading a real folder, and FormatReport and
 * ReportFormatFor writing CSV or JSON reports. The pairing test expects both lists ordered by
 * path, in byte order, so upper-case names sort before lower-case ones.
 */
#include <gtest/gtest.h>

#include "cli/BatchReport.h"
#include "cli/FolderPairing.h"
#include "support/TempFolder.h"

namespace {

using cli::FolderFile;
using cli::LeftOverFile;

// Builds a FolderFile from a path and an optional capture time in microseconds, leaving every
// other field at FolderFile's defaults.
FolderFile Picture(std::string path, std::optional<std::int64_t> taken = std::nullopt) {
  FolderFile f;
  f.path = std::move(path);
  f.capturedMicroseconds = taken;
  return f;
}

// Traced from the inputs: DSC001 at 10.0 s and DSC002 at 11.5 s are 1.5 s apart and pair. DSC003
// at 14.0 s is 2.5 s after DSC002 and stays alone. tree_L and tree_R are 85 s apart but pair
// through their _L/_R markers. The .mpo file pairs on its own, and broken.jpg is left over as
// unreadable.
TEST(FolderPairingTest, StereoFilesThenNameMarkersThenCaptureTimes) {
  FolderFile stereo = Picture("in/trip.mpo");
  stereo.stereo = true;
  FolderFile broken = Picture("in/broken.jpg");
  broken.readable = false;
  const cli::FolderPairing pairing = cli::PairFolderFiles({
      Picture("in/tree_R.jpg", 5'000'000),
      stereo,
      Picture("in/tree_L.jpg", 90'000'000),  // the marker wins over the times
      Picture("in/DSC002.jpg", 11'500'000),
      Picture("in/DSC001.jpg", 10'000'000),
      Picture("in/DSC003.jpg", 14'000'000),  // 2.5 s after DSC002: alone
      Picture("in/notime.jpg"),
      broken,
  });
  ASSERT_EQ(pairing.pairs.size(), 3u);
  EXPECT_EQ(pairing.pairs[0].first, "in/DSC001.jpg");
  EXPECT_EQ(pairing.pairs[0].second, "in/DSC002.jpg");
  EXPECT_EQ(pairing.pairs[1].first, "in/tree_L.jpg");
  EXPECT_EQ(pairing.pairs[1].second, "in/tree_R.jpg");
  // A stereo file makes a pair by itself, so only its first path is checked.
  EXPECT_TRUE(pairing.pairs[2].IsStereoFile());
  EXPECT_EQ(pairing.pairs[2].first, "in/trip.mpo");
  ASSERT_EQ(pairing.leftOver.size(), 3u);
  EXPECT_EQ(pairing.leftOver[0].path, "in/DSC003.jpg");
  EXPECT_EQ(pairing.leftOver[0].why, LeftOverFile::Why::kUnpaired);
  EXPECT_EQ(pairing.leftOver[1].path, "in/broken.jpg");
  EXPECT_EQ(pairing.leftOver[1].why, LeftOverFile::Why::kUnreadable);
  // The reason notime.jpg is left over is not asserted, only its place in the list.
  EXPECT_EQ(pairing.leftOver[2].path, "in/notime.jpg");
}

TEST(FolderPairingTest, ScanningLooksAtContentNotOnlyNames) {
  fixtures::TempFolder folder;
  folder.Write("a.jpg", fixtures::MakeJpeg(4, 4, [](int, int) { return 0u; }));
  folder.Write("broken.jpg", {'n', 'o', 'p', 'e'});
  folder.Write("notes.txt", {'h', 'i'});
  folder.Write(".hidden.jpg", {1});
  std::string error;
  std::vector<FolderFile> files = cli::ScanFolder(folder.path(), error);
  EXPECT_TRUE(error.empty());
  // Sorted here so the checks below do not depend on the order ScanFolder lists entries in.
  std::sort(files.begin(), files.end(), [](const FolderFile& a, const FolderFile& b) { return a.path < b.path; });
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].path, folder / "a.jpg");
  EXPECT_TRUE(files[0].readable);
  EXPECT_FALSE(files[0].stereo);
  EXPECT_EQ(files[1].path, folder / "broken.jpg");
  EXPECT_FALSE(files[1].readable);
  // error was asserted empty above, so a non-empty value now comes from this call on a folder that
  // does not exist.
  cli::ScanFolder(folder / "missing", error);
  EXPECT_FALSE(error.empty());
}

// The column names come from the row passed first. The third field marks shift_x as a number, so
// JSON writes it bare, or null when empty, while CSV writes it as is.
TEST(BatchReportTest, CsvQuotesWhatNeedsItAndJsonKeepsNumbersBare) {
  const std::vector<cli::ReportRow> rows = {
      {{"first", "a,b.jpg"}, {"reason", "said \"no\"\nthen stopped"}, {"shift_x", "12", true}},
      {{"first", "c.jpg"}, {"reason", ""}, {"shift_x", "", true}},
  };
  // CSV ends lines with CRLF. It quotes a field holding a comma, a quote or a newline, doubles the
  // quotes inside, and keeps the inner newline as a bare LF.
  EXPECT_EQ(cli::FormatReport(rows[0], rows, cli::ReportFormat::kCsv),
            "first,reason,shift_x\r\n\"a,b.jpg\",\"said \"\"no\"\"\nthen stopped\",12\r\nc.jpg,,\r\n");
  // No rows: the columns still, so that the file says this run made none.
  EXPECT_EQ(cli::FormatReport(rows[0], {}, cli::ReportFormat::kCsv), "first,reason,shift_x\r\n");
  // With no rows, JSON gives an empty array, where CSV still gives the header.
  EXPECT_EQ(cli::FormatReport(rows[0], {}, cli::ReportFormat::kJson), "[]\n");
  EXPECT_EQ(cli::FormatReport(rows[0], rows, cli::ReportFormat::kJson),
            "[\n  {\"first\": \"a,b.jpg\", \"reason\": \"said \\\"no\\\"\\u000athen stopped\", \"shift_x\": 12},\n"
            "  {\"first\": \"c.jpg\", \"reason\": \"\", \"shift_x\": null}\n]\n");
  // The extension is matched without regard to case.
  EXPECT_EQ(cli::ReportFormatFor("out/report.JSON"), cli::ReportFormat::kJson);

  // JSON is UTF-8 whatever bytes a file name holds: well-formed sequences
  // pass, every other byte (Latin-1, a cut sequence, an overlong form, a
  // surrogate) becomes U+FFFD.
  const struct {
    std::string name;
    std::string json;
  } kNames[] = {
      {"o\xca\xbbzbek.jpg", "o\xca\xbbzbek.jpg"},
      {"caf\xe9.jpg", "caf\\uFFFD.jpg"},
      {"cut\xe2\x82", "cut\\uFFFD\\uFFFD"},
      {"\xc0\xaf", "\\uFFFD\\uFFFD"},
      {"\xed\xa0\x80", "\\uFFFD\\uFFFD\\uFFFD"},
      {"\xf0\x9f\x98\x80\xff", "\xf0\x9f\x98\x80\\uFFFD"},
  };
  // Each name goes into a one-field row, so the whole expected JSON can be written out around it.
  // In the expected strings, each byte that is not part of a valid sequence gets its own U+FFFD.
  for (const auto& name : kNames) {
    const std::vector<cli::ReportRow> one = {{{"first", name.name}}};
    EXPECT_EQ(cli::FormatReport(one[0], one, cli::ReportFormat::kJson), "[\n  {\"first\": \"" + name.json + "\"}\n]\n")
        << name.name;
  }
  EXPECT_EQ(cli::ReportFormatFor("report.csv"), cli::ReportFormat::kCsv);
  // A name with no extension falls back to CSV, even when the whole name is json.
  EXPECT_EQ(cli::ReportFormatFor("json"), cli::ReportFormat::kCsv);
}

}  // namespace
