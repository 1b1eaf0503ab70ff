// The alignment record's round trip: through the window's history, the
// command line's options and the JSON report, every term comes back as it
// went in.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "align/AlignedGeometry.h"
#include "app/AlignmentHistory.h"
#include "cli/AlignmentReport.h"
#include "cli/CliOptions.h"
#include "support/TempFolder.h"

namespace {

std::string Number(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// The estimate that gives the geometry (its terms on the report's grid).
align::PairEstimate EstimateOf(const compose::Geometry& g) {
  align::PairEstimate found;
  found.shiftX = g.shiftX;
  found.shiftY = g.shiftY;
  found.warp = g.FirstWarp();
  return found;
}

TEST(AlignmentRecord, RoundTripsThroughHistoryOptionsAndReport) {
  const compose::Geometry cases[] = {
      {},
      {-150, 3, 0.5},
      {7, -2, -2.25, 101.3, 0.4, -1.2, 0.375, 0.0},
      {0, 0, 0.0, 100.0, 0.0, 0.0, 0.0, -3.2},   // a lens term alone
      {-40, 11, 1.125, 98.6, -4.9, 4.5, -0.25, 1.7, draw::Rect{150, 0, 790, 480}},  // a chosen frame
      {2147483647, -2147483647 - 1, 9.9999, 110.0, 5.0, -5.0, 0.499, -20.0},
      {0, 0, 0.0, 100.0, 0.0, 0.0, 0.0, 0.0, draw::Rect{0, 0, 1, 1}},
  };
  const fixtures::TempFolder folder;
  for (const compose::Geometry& g : cases) {
    SCOPED_TRACE(std::to_string(g.shiftX) + " " + Number(g.angle) + " lens " + Number(g.lens));

    // Undo and redo give back the record whole.
    app::AlignmentHistory history;
    app::AlignmentState state;
    state.geometry() = g;
    state.created = 1;
    history.Reset(app::AlignmentState{});
    history.Record(state);
    history.Record(app::AlignmentState{});
    ASSERT_TRUE(history.Undo().has_value());
    EXPECT_EQ(history.Present(), state);
    history.Undo();
    ASSERT_TRUE(history.Redo().has_value());
    EXPECT_EQ(history.Present().geometry(), g);

    // Every term but the aligner's fraction of a pixel has an option.
    std::vector<std::string> args{
        "--shift=" + std::to_string(g.shiftX) + "," + std::to_string(g.shiftY), "--angle=" + Number(g.angle),
        "--zoom=" + Number(g.zoom), "--keystone=" + Number(g.keystoneV) + "," + Number(g.keystoneH),
        "--lens=" + Number(g.lens), "a", "b", "c"};
    if (g.crop) {
      args.push_back("--crop=" + std::to_string(g.crop->left) + "," + std::to_string(g.crop->top) + "," +
                     std::to_string(g.crop->Width()) + "," + std::to_string(g.crop->Height()));
    }
    const cli::ParseResult parsed = cli::ParseArguments(args);
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    compose::Geometry optioned = g;
    optioned.offsetY = 0.0;
    EXPECT_EQ(parsed.options.alignment.geometry(), optioned);

    // The report written and read back, directly and through --alignment.
    const std::string json = cli::AlignmentReportJson(EstimateOf(g), g.crop);
    EXPECT_EQ(cli::GeometryOfReport(json), align::AlignedGeometry(EstimateOf(g), compose::Geometry{.crop = g.crop}));
    EXPECT_EQ(cli::GeometryOfReport(json), g);
    const std::string file = folder.Write("report.json", fixtures::Bytes(json.begin(), json.end()));
    const cli::ParseResult read = cli::ParseArguments({"--alignment", file, "a", "b", "c"});
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.options.alignment.geometry(), g);
  }
}

// A report with a term missing or mangled gives nothing, never a guess.
TEST(AlignmentRecord, RefusesAReportItCannotReadWhole) {
  const std::string json = cli::AlignmentReportJson(EstimateOf({5, -1, 0.5, 100.2, 0.0, 0.0, 0.0, 0.3}));
  ASSERT_TRUE(cli::GeometryOfReport(json).has_value());
  const struct {
    const char* from;
    const char* to;
  } damage[] = {{"\"lens\"", "\"lense\""}, {"\"shiftX\": 5", "\"shiftX\": 5.5"}, {"\"zoom\": 100.2", "\"zoom\": x"}};
  for (const auto& d : damage) {
    std::string broken = json;
    broken.replace(broken.find(d.from), std::string(d.from).size(), d.to);
    EXPECT_FALSE(cli::GeometryOfReport(broken).has_value()) << d.to;
  }
  EXPECT_NE(cli::ParseArguments({"--alignment", "/nonexistent/report.json", "a", "b", "c"}).error, "");

  // A frame given in part, or without an area.
  const std::string framed = cli::AlignmentReportJson(EstimateOf({}), draw::Rect{10, 20, 110, 220});
  ASSERT_TRUE(cli::GeometryOfReport(framed).has_value());
  for (const auto& d : {std::pair{"\"cropY\"", "\"cropZ\""}, std::pair{"\"cropWidth\": 100", "\"cropWidth\": 0"},
                        std::pair{"\"cropX\": 10", "\"cropX\": -10"}}) {
    std::string broken = framed;
    broken.replace(broken.find(d.first), std::string(d.first).size(), d.second);
    EXPECT_FALSE(cli::GeometryOfReport(broken).has_value()) << d.second;
  }
}

// --crop takes a frame with an area, its corner at or after the origin,
// and no option that writes a frame of its own.
TEST(AlignmentRecord, CropOptionRefusals) {
  const struct {
    std::vector<std::string> args;
    const char* error;  // the start of the reason; "" when accepted
  } cases[] = {
      {{"--crop=0,0,1,1"}, ""},
      {{"--crop=10,20,0,5"}, "--crop: '10,20,0,5' is not X,Y,W,H"},
      {{"--crop=-1,0,5,5"}, "--crop: '-1,0,5,5' is not X,Y,W,H"},
      {{"--crop=1,2,3"}, "--crop: '1,2,3' is not X,Y,W,H"},
      {{"--crop=2147483647,0,1,1"}, "--crop: '2147483647,0,1,1' is not X,Y,W,H"},
      {{"--crop=1,2,3,4", "--region=0,0,5,5"}, "--crop chooses the frame"},
      {{"--pane=100x100", "--crop=1,2,3,4"}, "--crop chooses the frame"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"a", "b", "c"});
    const cli::ParseResult parsed = cli::ParseArguments(args);
    EXPECT_TRUE(parsed.error.starts_with(c.error)) << c.args[0] << ": " << parsed.error;
  }
}

}  // namespace
