#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "compose/Alignment.h"
#include "compose/MixMatrices.h"
#include "draw/Color.h"
#include "draw/Rect.h"
#include "files/StereoExport.h"
#include "files/PictureLimits.h"
#include "files/StereoSplit.h"

namespace cli {

// Two corners marked on the composite pane, in its client coordinates, in
// the order they are clicked.
struct MarkedRegion {
  int x1 = 0;
  int y1 = 0;
  int x2 = 0;
  int y2 = 0;
};

// What one run of tavrin-cli is asked to do.
struct CliOptions {
  enum class Action { Compose, Batch, Help, Version };
  Action action = Action::Compose;

  std::string first;
  std::string second;
  std::string output;
  // Both pictures from one file instead (two names: STEREOFILE OUTPUT):
  // a stereo file, or with split a picture holding both views.
  std::string stereo;
  std::optional<files::StereoSplit> split;

  // The state the keypad, the "Tekislash" menu and the two check boxes
  // reach after "Yaratish 3D suratni" (--shift, --angle, --zoom,
  // --keystone, --swap, --gray), the saved frame (--crop), and how the
  // layers are mixed (--mode);
  // matrices of the user's glasses replace the mode's.
  compose::Alignment alignment;
  std::optional<compose::MixMatrices> matrices;
  // Align the pair first; the alignment's terms above then add to what is
  // found.
  bool autoAlign = false;
  // Where to write the report (--report): with --batch the batch's, one
  // row a pair; without, the alignment's JSON (implying the alignment;
  // without OUTPUT nothing else is written).
  std::string report;

  std::optional<draw::COLORREF> background;
  std::optional<draw::Size> pane;
  std::optional<MarkedRegion> region;

  // The aligned pair written as a stereo file (or a picture holding both
  // views) instead of the 3D picture: the kind --export names; without it
  // an OUTPUT ending in .mpo or .jps asks for its own kind.
  const files::StereoExportKind* exportKind = nullptr;
  // "Umumiy qismini saqlash": the 3D picture cut to what both eyes see.
  bool cropCommon = false;
  bool stripMetadata = false;  // write no Exif (capture date, camera, place)

  // --batch INFOLDER OUTFOLDER, and where its report goes ("" for none).
  std::string batchIn;
  std::string batchOut;
  // The most pixels a picture may have (each picture, each view).
  std::int64_t maxPixels = files::kMaxPicturePixels;

  // No progress line on a terminal's standard error.
  bool quiet = false;
};

// Either options or the one-line reason they could not be had (a usage
// error).
struct ParseResult {
  CliOptions options;
  std::string error;
  bool ok() const { return error.empty(); }
};

// Reads the arguments after the program's name. Options may stand before,
// between or after the names (three, or two for one stereo file); "--" ends the options; "--opt=value"
// and "--opt value" are the same; a later value of an option replaces an
// earlier one. The first mistake is reported, unless help or the version
// is asked for anywhere.
ParseResult ParseArguments(const std::vector<std::string>& args);

// The help text, ending in a newline.
std::string UsageText();

constexpr const char* kVersionText = "tavrin-cli 1.1";

// Largest side accepted for --pane; the composer's layout arithmetic and the
// pane's pixels stay far inside their limits below it.
constexpr int kMaxPaneSide = 1000000;
// The widest zoom and keystone --zoom and --keystone take, in percent: far
// beyond any pair, yet the warped picture stays a picture.
constexpr double kMinZoom = 50.0;
constexpr double kMaxZoom = 200.0;
constexpr double kMaxKeystone = 50.0;
// The strongest lens term --lens takes, in percent: far beyond any pair's.
constexpr double kMaxLens = 20.0;
// Region corners beyond this magnitude could not be pointer positions.
constexpr int kMaxRegionCoordinate = 1 << 30;

}  // namespace cli
