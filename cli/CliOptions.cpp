/*
 * Turns the command line into CliOptions and builds the help text. ParseArguments walks the
 * arguments once. Flags set their fields directly, and options that take a value go through
 * ApplyValue, which checks the value with the small parsers above it and either stores it or
 * returns the reason it was refused; every other argument becomes a name. Only the first reason is
 * kept, while help or version stops the walk at once and overrides any mistake. Clashing options
 * and the count of names are checked after the walk, before the names are given their roles.
 * UsageText assembles the help from wrapped paragraphs, partly built from the format lists,
 * followed by a fixed option table.
 */
#include "cli/CliOptions.h"

#include "compose/MatrixFile.h"

#include <fstream>
#include <iterator>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "cli/FolderPairing.h"
#include "cli/ProgressLine.h"
#include "cli/AlignmentReport.h"
#include "draw/Bitmap.h"
#include "files/FormatLists.h"
#include "files/PictureEncoders.h"

namespace cli {
namespace {

// A whole number, optionally signed, with nothing around it.
bool ParseInt(std::string_view text, long long& value) {
  // std::from_chars accepts a leading minus but not a plus, so a plus is stripped here. A minus
  // straight after it is refused, so "+12" reads as 12 while "+-12" fails instead of reading as
  // -12.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return false;
  }
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The whole text must be consumed and must fit in a long long. "12px" stops early and fails, an
  // out-of-range figure gives result_out_of_range and fails, and an empty text or a lone "+" fails
  // too.
  return ec == std::errc() && ptr == end && !text.empty();
}

bool ParseIntIn(std::string_view text, long long low, long long high, int& value) {
  long long v = 0;
  // The range is tested on the long long before narrowing, so the cast only sees values inside
  // low..high. Callers pass bounds no wider than an int's.
  if (!ParseInt(text, v) || v < low || v > high) return false;
  value = static_cast<int>(v);
  return true;
}

// Splits at `separator`; each piece must be a whole number within the range.
bool ParseIntList(std::string_view text, char separator, long long low, long long high, std::vector<int>& out) {
  out.clear();
  // Each pass takes the text up to the next separator, or all of it when none is left, so "3,-4"
  // gives 3 and then -4. An empty piece, as in "1,,2" or a trailing "1,2,", fails the whole list.
  // Checking the count of pieces is left to the caller.
  while (true) {
    const std::size_t at = text.find(separator);
    int v = 0;
    if (!ParseIntIn(text.substr(0, at), low, high, v)) return false;
    out.push_back(v);
    if (at == std::string_view::npos) return true;
    text.remove_prefix(at + 1);
  }
}

bool ParseAngle(std::string_view text, double& value) {
  // The plus rule is the same as ParseInt's: "+1.5" is taken, "+-1.5" is refused.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return false;
  }
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  // The general format accepts fixed and scientific forms such as "1.5" or "2e-1". "inf" and "nan"
  // parse, but the finiteness test refuses them, so every accepted value is a finite double.
  const auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
  return ec == std::errc() && ptr == end && std::isfinite(value);
}

// Gives 0 to 15 for a hexadecimal digit in either letter case, and -1 for any other character.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ParseColor(std::string_view text, draw::COLORREF& color) {
  // Exactly six digits, with no "#" or "0x" in front. Each digit adds four bits below the earlier
  // ones, so "FF8000" builds 0xFF8000; shifting by 16 and by 8 brings red and green down to the
  // low byte, where blue already is.
  if (text.size() != 6) return false;
  unsigned rgb = 0;
  for (char c : text) {
    const int d = HexDigit(c);
    if (d < 0) return false;
    rgb = rgb << 4 | static_cast<unsigned>(d);
  }
  color = draw::MakeColor(rgb >> 16, rgb >> 8, rgb);
  return true;
}

// Truncates toward zero for the limits named in messages, so a limit of 12.5 would read "12".
std::string Fixed(double value) { return std::to_string(static_cast<int>(value)); }

// A time as the help writes it: "2", "0.12".
std::string Seconds(double seconds) {
  char text[32];
  // %g drops trailing zeros: 2.0 prints as "2" and 0.12 as "0.12".
  std::snprintf(text, sizeof text, "%g", seconds);
  return text;
}

std::string Quoted(std::string_view text) {
  // Nothing is escaped, so a quote inside the text is shown as it is.
  std::string quoted(1, '\'');
  quoted.append(text);
  quoted += '\'';
  return quoted;
}

// Reads one option's value into the options; returns the reason when the
// value is not one the option takes.
std::string ApplyValue(const std::string& name, std::string_view value, CliOptions& o) {
  // Shared by the branches that read lists; ParseIntList clears it before filling it.
  std::vector<int> numbers;
  if (name == "--shift") {
    // Exactly two numbers are needed, so both "5" and "1,2,3" fail the count.
    if (!ParseIntList(value, ',', INT32_MIN, INT32_MAX, numbers) || numbers.size() != 2) {
      return "--shift: " + Quoted(value) + " is not X,Y (two whole numbers of pixels)";
    }
    o.alignment.shiftX = numbers[0];
    o.alignment.shiftY = numbers[1];
  } else if (name == "--angle") {
    if (!ParseAngle(value, o.alignment.angle)) return "--angle: " + Quoted(value) + " is not a number of degrees";
  } else if (name == "--zoom") {
    double zoom = 0;
    // Both bounds are inclusive. The value is held in a local and stored only when in range, so a
    // refused zoom leaves the earlier one in place.
    if (!ParseAngle(value, zoom) || zoom < kMinZoom || zoom > kMaxZoom) {
      return "--zoom: " + Quoted(value) + " is not a percentage from " + Fixed(kMinZoom) + " to " + Fixed(kMaxZoom);
    }
    o.alignment.zoom = zoom;
  } else if (name == "--keystone") {
    // The text is split at the first comma, so "5,3,1" leaves "3,1" for H, which ParseAngle
    // refuses because it stops at the second comma. Each half is a signed percentage no larger
    // than kMaxKeystone either way.
    const std::size_t comma = value.find(',');
    double v = 0, h = 0;
    if (comma == std::string_view::npos || !ParseAngle(value.substr(0, comma), v) ||
        !ParseAngle(value.substr(comma + 1), h) || std::fabs(v) > kMaxKeystone || std::fabs(h) > kMaxKeystone) {
      return "--keystone: " + Quoted(value) + " is not V,H (two percentages from -" + Fixed(kMaxKeystone) + " to " +
             Fixed(kMaxKeystone) + ")";
    }
    o.alignment.keystoneV = v;
    o.alignment.keystoneH = h;
  } else if (name == "--alignment") {
    // The whole file is read into a string. A file that cannot be opened leaves the stream failed,
    // and that case and a text GeometryOfReport rejects give the same reason. Options that follow
    // --alignment on the command line are applied afterwards, so they change its terms.
    std::ifstream file{std::string(value)};
    const std::string json{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const std::optional<compose::Geometry> read = GeometryOfReport(json);
    if (!file || !read) return "--alignment: " + Quoted(value) + " is no report --report wrote";
    o.alignment.geometry() = *read;
  } else if (name == "--lens") {
    double lens = 0;
    // Signed, and no larger than kMaxLens in either direction.
    if (!ParseAngle(value, lens) || std::fabs(lens) > kMaxLens) {
      return "--lens: " + Quoted(value) + " is not a percentage from -" + Fixed(kMaxLens) + " to " + Fixed(kMaxLens);
    }
    o.alignment.lens = lens;
  } else if (name == "--report") {
    if (value.empty()) return "--report: the file name is empty";
    o.report = value;
  } else if (name == "--mode") {
    // For an unknown word, the reason lists the words of every mode from AllAnaglyphModes,
    // separated by commas.
    const std::optional<compose::AnaglyphMode> mode = compose::AnaglyphModeOfWord(value);
    if (!mode) {
      std::string words;
      for (const compose::AnaglyphModeNames& m : compose::AllAnaglyphModes()) {
        words += (words.empty() ? "" : ", ") + std::string(m.word);
      }
      return "--mode: " + Quoted(value) + " is not a colour mode (" + words + ")";
    }
    o.alignment.mode = *mode;
  } else if (name == "--matrix") {
    compose::MatrixFileResult read = compose::ReadMatrixFile(std::string(value));
    // The reader's own message is passed on, and the matrices are stored only when the file was
    // read.
    if (!read.matrices) return "--matrix: " + read.error;
    o.matrices = read.matrices;
  } else if (name == "--background") {
    draw::COLORREF color = 0;
    if (!ParseColor(value, color)) {
      return "--background: " + Quoted(value) + " is not a colour RRGGBB (six hexadecimal digits)";
    }
    o.background = color;
  } else if (name == "--pane") {
    // Either case of x separates the sides, as in "640x480" or "640X480", and each side must be
    // from 1 to kMaxPaneSide.
    const std::size_t x = value.find_first_of("xX");
    draw::Size size;
    if (x == std::string_view::npos || !ParseIntIn(value.substr(0, x), 1, kMaxPaneSide, size.width) ||
        !ParseIntIn(value.substr(x + 1), 1, kMaxPaneSide, size.height)) {
      return "--pane: " + Quoted(value) + " is not WxH (two whole numbers from 1 to " +
             std::to_string(kMaxPaneSide) + ")";
    }
    // Both sides are widened to 64 bits before multiplying, so the product of two large sides
    // cannot overflow while it is compared with the bitmap limit.
    if (static_cast<std::uint64_t>(size.width) * static_cast<std::uint64_t>(size.height) >
        draw::kMaxBitmapPixels) {
      return "--pane: " + Quoted(value) + " has more pixels than a pane can hold (" +
             std::to_string(draw::kMaxBitmapPixels) + ")";
    }
    o.pane = size;
  } else if (name == "--max-pixels") {
    long long pixels = 0;
    if (!ParseInt(value, pixels) || pixels < 1 || pixels > files::kLargestPixelLimit) {
      return "--max-pixels: " + Quoted(value) + " is not a number of pixels from 1 to " +
             std::to_string(files::kLargestPixelLimit);
    }
    o.maxPixels = pixels;
  } else if (name == "--region") {
    // Coordinates may be negative and the corners may come in any order; only the count and the
    // size of each number are checked here.
    if (!ParseIntList(value, ',', -kMaxRegionCoordinate, kMaxRegionCoordinate, numbers) || numbers.size() != 4) {
      return "--region: " + Quoted(value) + " is not X1,Y1,X2,Y2 (four whole numbers, at most " +
             std::to_string(kMaxRegionCoordinate) + " in size)";
    }
    const MarkedRegion r{numbers[0], numbers[1], numbers[2], numbers[3]};
    // A region whose corners share an x or a y has no area, e.g. "10,10,10,50".
    if (r.x1 == r.x2 || r.y1 == r.y2) {
      return "--region: " + Quoted(value) + " is empty (the corners share a column or a row)";
    }
    o.region = r;
  } else if (name == "--crop") {
    // X and Y start from 0 and W and H from 1. X+W and Y+H are summed in 64 bits so that the right
    // and bottom edges still fit a 32-bit int.
    if (!ParseIntList(value, ',', 0, INT32_MAX, numbers) || numbers.size() != 4 || numbers[2] < 1 ||
        numbers[3] < 1 || std::int64_t{numbers[0]} + numbers[2] > INT32_MAX ||
        std::int64_t{numbers[1]} + numbers[3] > INT32_MAX) {
      return "--crop: " + Quoted(value) +
             " is not X,Y,W,H (the frame's left and top edges, from 0, and its width and height, from 1, in "
             "whole pixels of the saved picture)";
    }
    // The frame is stored as edges, with right = X+W and bottom = Y+H, so "10,20,100,50" becomes
    // the rectangle from 10,20 to 110,70.
    o.alignment.crop = draw::Rect{numbers[0], numbers[1], numbers[0] + numbers[2], numbers[1] + numbers[3]};
  } else if (name == "--split") {
    files::StereoSplit split{};
    if (!files::ParseStereoSplit(value, split)) {
      std::vector<std::string> names;
      // The reason lists every layout name, joined by ListInWords with " or ".
      for (const files::StereoSplitName& n : files::kStereoSplitNames) names.emplace_back(n.name);
      return "--split: " + Quoted(value) + " is not " + files::ListInWords(names, " or ");
    }
    o.split = split;
  } else if (name == "--export") {
    // A null kind means the word names no export. The pointer is stored before the check, so a
    // refused word leaves it null.
    o.exportKind = files::FindStereoExportKind(value);
    if (o.exportKind == nullptr) {
      return "--export: " + Quoted(value) + " is not a stereo export (" + files::StereoExportNames() + ")";
    }
  } else if (name == "--report") {
    if (value.empty()) return "--report: the file name is empty";
    o.report = std::string(value);
  }
  // An empty reason means the value was taken. ParseArguments hands it to fail, which then leaves
  // the recorded error as it was.
  return {};
}

// The widest line of the help text's running prose.
constexpr std::size_t kHelpWidth = 78;

// The words of a paragraph in lines of at most `width` characters (a longer
// word stands alone), each line ending in a newline.
std::string Wrapped(std::string_view paragraph, std::size_t width) {
  // Lines are filled greedily. A word joins the current line when the line plus a space plus the
  // word stays within width; otherwise it starts a new line. With width 10, "aaa bbb cccc" gives
  // "aaa bbb" (7 characters) and then "cccc", since 7+1+4 exceeds 10.
  std::string text;
  std::size_t lineLength = 0;
  while (!paragraph.empty()) {
    const std::size_t space = paragraph.find(' ');
    const std::string_view word = paragraph.substr(0, space);
    paragraph = space == std::string_view::npos ? std::string_view{} : paragraph.substr(space + 1);
    // A run of spaces yields empty words, which are dropped, so spacing collapses to single
    // spaces.
    if (word.empty()) continue;
    // The lineLength > 0 test stops a word longer than width from leaving an empty line before it;
    // such a word simply overruns on its own line.
    if (lineLength > 0 && lineLength + 1 + word.size() > width) {
      text += '\n';
      lineLength = 0;
    }
    if (lineLength > 0) {
      text += ' ';
      ++lineLength;
    }
    text += word;
    lineLength += word.size();
  }
  // An empty paragraph gives just "\n".
  return text + '\n';
}

bool TakesValue(const std::string& name) {
  // These sixteen names are exactly the ones ApplyValue has branches for. A name added here
  // without a branch there would be accepted with its value ignored, because ApplyValue would then
  // return no reason.
  return name == "--shift" || name == "--angle" || name == "--background" || name == "--pane" ||
         name == "--region" || name == "--mode" || name == "--matrix" || name == "--split" || name == "--export" ||
         name == "--zoom" || name == "--keystone" || name == "--lens" || name == "--alignment" ||
         name == "--report" || name == "--max-pixels" || name == "--crop";
}

}  // namespace

ParseResult ParseArguments(const std::vector<std::string>& args) {
  ParseResult result;
  CliOptions& o = result.options;
  // The first mistake is the one reported, but asking for help or the
  // version anywhere wins over any mistake.
  std::string error;
  // Only the first non-empty reason is kept. Later calls, including the empty reasons ApplyValue
  // returns on success, change nothing.
  const auto fail = [&error](std::string reason) {
    if (error.empty()) error = std::move(reason);
  };
  std::vector<std::string> names;
  // After "--", every argument is a name, even one that starts with a dash.
  bool optionsEnded = false;
  bool batch = false;
  // Only whether --crop appeared is needed later; its rectangle is kept in the options.
  bool cropGiven = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Anything shorter than two characters or without a leading dash is a name, so both "-" and
    // "x" are names.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      names.push_back(arg);  // "-" alone is a name too
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "-h" || arg == "--help") {
      o.action = CliOptions::Action::Help;
      return result;
    } else if (arg == "--version") {
      o.action = CliOptions::Action::Version;
      return result;
    } else {
      // "--name=value" splits at the first "=", so a value may itself contain "=".
      const std::size_t eq = arg.find('=');
      const std::string name = arg.substr(0, eq);
      if (name == "--swap" || name == "--gray" || name == "--auto") {
        // The flag is still set after a refused "=value", but the reason is recorded.
        if (eq != std::string::npos) fail(name + " takes no value");
        (name == "--swap" ? o.alignment.swap : name == "--gray" ? o.alignment.gray : o.autoAlign) = true;
      } else if (name == "--quiet" || name == "--crop-common" || name == "--batch" || name == "--strip-metadata") {
        if (eq != std::string::npos) fail(name + " takes no value");
        (name == "--quiet"         ? o.quiet
         : name == "--crop-common" ? o.cropCommon
         : name == "--batch"       ? batch
                                   : o.stripMetadata) = true;
      } else if (!TakesValue(name)) {
        fail("unknown option " + Quoted(arg) + " (see --help)");
      } else if (eq != std::string::npos) {
        // The value after "=" is used even when it is empty, so "--report=" reaches the empty-name
        // check.
        fail(ApplyValue(name, std::string_view(arg).substr(eq + 1), o));
      } else if (i + 1 < args.size()) {
        // Without "=", the next argument is consumed whatever it looks like. "--shift -3,4"
        // therefore reads -3,4, and "--angle --swap" reports '--swap' as no number of degrees.
        fail(ApplyValue(name, args[++i], o));
      } else {
        fail(name + " needs a value (see --help)");
      }
      // Set whether or not the crop value was accepted; a refused value has already recorded its
      // reason.
      if (name == "--crop") cropGiven = true;
    }
  }
  // For example ", got 1 name (see --help)" or ", got 3 names (see --help)".
  const std::string got =
      ", got " + std::to_string(names.size()) + (names.size() == 1 ? " name" : " names") + " (see --help)";
  // Options that make no sense together are refused rather than ignored.
  if (error.empty() && o.exportKind != nullptr && (o.pane || o.region)) {
    fail("--export writes the aligned pair; --pane and --region are the 3D picture's");
  }
  if (error.empty() && cropGiven && (o.pane || o.region)) {
    fail("--crop chooses the frame of the saved 3D picture; --pane and --region write their own");
  }
  if (error.empty() && batch) {
    if (o.split || o.pane || o.region) fail("--batch takes no --split, --pane or --region");
    // The two folders are the only names a batch takes, so any other count is refused.
    if (names.size() != 2) fail("--batch expected INFOLDER OUTFOLDER" + got);
  }
  // Without --batch, a report is the alignment's, and the output picture
  // may be left out (analysis only): then two names are the pair's two
  // pictures, one the stereo file.
  const bool analysis = !batch && !o.report.empty();
  // A report outside a batch means aligning, so --auto is implied even when it was not given.
  if (analysis) o.autoAlign = true;
  // With --split, the two names are FILE and OUTPUT. A single name is accepted only for analysis,
  // where the output is left out.
  if (error.empty() && !batch && o.split && names.size() != 2 && !(analysis && names.size() == 1)) {
    fail("--split expected FILE OUTPUT" + got);
  }
  // Two or three names are needed in general, and one only for analysis; for example "--report
  // r.json a.mpo" passes with one name.
  if (error.empty() && !batch && names.size() != 3 && names.size() != 2 && !(analysis && names.size() == 1)) {
    fail("expected FIRST SECOND OUTPUT or STEREOFILE OUTPUT" + got);
  }
  for (const std::string& n : names) {
    // Checked even after a mistake, but fail keeps the earlier reason.
    if (n.empty()) fail("a file name is empty");
  }
  result.error = error;
  // Roles are assigned only past this check, so a failed parse leaves batchIn, first, second,
  // stereo and output as they were.
  if (!result.ok()) return result;
  if (batch) {
    // A --report given together with --batch stays in o.report as the batch's report of rows.
    o.action = CliOptions::Action::Batch;
    o.batchIn = names[0];
    o.batchOut = names[1];
    return result;
  }
  // Worked cases: one name is a stereo file for analysis. Two names with --split, or without a
  // report, are the FILE or STEREOFILE and the OUTPUT. Two names with a report and no --split are
  // FIRST and SECOND with no output. Three names are FIRST, SECOND and OUTPUT.
  if (names.size() == 1 || (names.size() == 2 && (o.split || !analysis))) {
    o.stereo = names[0];
    if (names.size() == 2) o.output = names[1];
    return result;
  }
  o.first = names[0];
  o.second = names[1];
  if (names.size() == 3) o.output = names[2];
  return result;
}

// The help gives the limits in figures.
static_assert(files::kMaxPicturePixels == 134217728 && files::kLargestPixelLimit == 268435456,
              "the --max-pixels line of the help names these figures");
// Changing the progress delay breaks the build until the --quiet line of the help is changed with
// it.
static_assert(kProgressAfter == std::chrono::milliseconds(500), "the --quiet line of the help says half a second");

std::string UsageText() {
  // The suffixes come from files::ReadableSuffixes, so this paragraph follows the format lists
  // without edits here.
  const std::string introduction =
      "Makes the red/cyan 3D picture of a stereo pair exactly as the Tavrin window saves it: FIRST coloured "
      "red, SECOND cyan. The readers follow from the names (" +
      files::ListInWords(files::ReadableSuffixes(files::ReaderScope::kEveryReader), ", ") +
      "); OUTPUT's extension chooses the encoder, and a name without one gets ." +
      files::kDefaultPictureExtension + ", as in the window's save dialog.";
  const std::string stereo =
      "With two names, both pictures come from STEREOFILE: a multi-picture file of a stereo camera (.mpo, the "
      "first two full-size pictures), a side-by-side JPEG (.jps, the right view on the left unless its "
      "stereo descriptor says otherwise) or a spatial photo (.heic, two pictures and a stereo-pair group, "
      "the left eye's named first); with --split, from a picture in any readable format that holds both "
      "views.";
  // The frame time is given in centiseconds and divided by 100 for Seconds, so 12 centiseconds
  // would print as "0.12 s".
  const std::string exports =
      "An OUTPUT ending in .mpo or .jps, or --export KIND, writes the aligned pair instead: the first picture "
      "turned and moved as in the 3D picture, the second as it is, both cut to the rectangle both eyes see, "
      "in full colour. KIND is one of " +
      files::StereoExportNames() +
      ": mpo a multi-picture file as 3D cameras write it, jps side by side with "
      "the right view on the left, sbs, sbs-cross and ou one picture in the format OUTPUT's extension picks "
      "(-half: each view squeezed to half its width or height), wiggle an animated GIF of the two views, " +
      Seconds(files::kWiggleFrameCentiseconds / 100.0) +
      " s a frame. The wiggle pivots where the parallax is zero: on the nearest point with --auto (which sets the "
      "stereo window there), where --shift puts the window otherwise.";
  // The pairing window is divided by 1e6 to turn microseconds into seconds for Seconds; 2000000
  // microseconds would print as "2 s".
  const std::string batch =
      "tavrin-cli [options] --batch INFOLDER OUTFOLDER [--report FILE]: every pair of INFOLDER is made into OUTFOLDER as one run would make it (the options apply "
      "to each), named after the pair's first file: a stereo file; two pictures whose names differ by a "
      "left/right marker; two pictures taken within " +
      Seconds(kCaptureTimePairingMicroseconds / 1e6) + " s of each other (Exif). Pairs run on all cores, as many "
      "at once as memory allows. Files that give no pair are reported and stop nothing.";
  // Only the four paragraphs pass through Wrapped at kHelpWidth. The three usage lines and the
  // option table are written out as they stand, so the table's columns and line lengths must be
  // kept by hand.
  return "Usage: tavrin-cli [options] FIRST SECOND OUTPUT\n"
         "       tavrin-cli [options] STEREOFILE OUTPUT\n"
         "       tavrin-cli [options] --split sbs|sbs-cross|ou FILE OUTPUT\n" +
         Wrapped(introduction, kHelpWidth) + "\n" + Wrapped(stereo, kHelpWidth) + "\n" +
         Wrapped(exports, kHelpWidth) + "\n" + Wrapped(batch, kHelpWidth) + R"(
  --shift X,Y            move the first picture's layer by X, Y pixels of the
                         source, as the keypad's steps add up (default 0,0)
  --angle DEG            turn the first picture's layer by DEG degrees,
                         positive clockwise (default 0)
  --swap                 the first picture cyan and the second red
                         ("Rasmlar o'rnini o'zgartirish")
  --gray                 both pictures grey before colouring ("Oq va Qora")
  --mode MODE            how the two pictures are mixed: colour (default, red
                         of one, green and blue of the other), half, optimised
                         or dubois (less ghosting); also rangli, yarim, optimal
  --matrix FILE          mix with the 18 numbers in FILE (the left eye's 3x3
                         matrix, then the right eye's, row by row; # starts a
                         comment), applied in linear light like dubois
  --zoom PERCENT         zoom the first picture's layer (default 100)
  --keystone V,H         put the first picture's layer in perspective: its
                         top edge V% wider than its bottom edge, its right
                         edge H% taller than its left edge (default 0,0)
  --lens K               undo the first picture's lens against the second's:
                         a point at the corner's distance is taken K% further
                         out (positive: the middle larger against the edges,
                         for a pincushion; negative: for a barrel; default 0)
  --alignment FILE.json  start from the terms of a report --report wrote
                         (shift, turn, zoom, keystone, the fraction of a
                         pixel, lens and the saved frame); a later --shift,
                         --angle, --zoom, --keystone, --lens or --crop
                         replaces its own
  --auto                 align the pair first (the "Avtomatik tekislash"
                         button) and print "shift X,Y angle DEG zoom Z%
                         keystone V%,H% depth P% residual M px p95 Q px",
                         with "lens K%" after the keystone when a lens term
                         is fitted; --shift, --angle, --zoom, --keystone and --lens add to
                         what is found; a pair that is no stereo pair, or
                         that stays misaligned, is refused
  --report FILE.json     align as --auto does and write every term, the
                         residual, the nearest and farthest points and the
                         verdict to FILE.json; OUTPUT may then be left out
                         (FIRST SECOND, or STEREOFILE), and nothing else is
                         written
  --background RRGGBB    the colour of the corners a turn adds and of an empty
                         pane (default F0F0F0, the window's dialog face)
  --pane WxH             write what a composite pane of W x H pixels shows
                         after one paint of the new 3D picture, instead of the
                         saved picture
  --region X1,Y1,X2,Y2   save only the rectangle between two corners marked on
                         the composite pane (at screen scale 1.0, or at the
                         scale of the --pane pass)
  --crop X,Y,W,H         save only the frame of W x H pixels whose top left
                         corner is X, Y pixels into the saved 3D picture (the
                         frame the window's outline shows); it must lie
                         inside the picture. With --crop-common only what
                         both eyes see within it; an export cuts both views
                         to it
  --split LAYOUT         FILE holds both views: sbs side by side (left view
                         on the left), sbs-cross side by side in cross-eyed
                         order (left view on the right), ou over and under
                         (left view on top)
  --export KIND          write the aligned pair as KIND (see above) instead
                         of the 3D picture
  --crop-common          keep only the part of the 3D picture both eyes see
                         ("Umumiy qismini saqlash")
  --strip-metadata       write none of the first picture's Exif (capture
                         date, camera, exposure, GPS place), which a JPEG,
                         PNG or TIFF 3D picture and every export otherwise
                         keep
  --batch                INFOLDER OUTFOLDER instead of the pictures' names
  --report FILE          with --batch: a line a pair and a file left over
                         (files, status, reason, shift, angle, depth, zoom,
                         output), JSON when FILE ends in .json, CSV otherwise
  --max-pixels N         refuse a picture (or a view) of more than N pixels
                         before decoding it (default 134217728, at most
                         268435456)
  --quiet                no progress line (one is shown on standard error
                         while a load or a save runs longer than half a
                         second, when standard error is a terminal)
  -h, --help             this text
  --version              the version

Exit status: 0 written, 1 failed (nothing written, an existing OUTPUT kept;
with --batch: some pair failed), 2 usage error.
)";
}

}  // namespace cli
