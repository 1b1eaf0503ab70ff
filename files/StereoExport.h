#pragma once
#include <span>
#include <string>
#include <string_view>

#include "files/PictureEncoders.h"
#include "files/SaveResult.h"
#include "files/StereoViews.h"

namespace files {

// One way of saving the aligned pair: the name --export takes, the suffix
// a name without one is given and the writer (the save dialog words each
// kind in res/StereoExportFilter).
// Kinds with a file type of their own (MPO, JPS, the wiggle GIF) write it
// whatever the name; the layouts (sbs, ou...) write one picture in the
// format the name's extension picks, as a 3D picture's save does.
struct StereoExportKind {
  std::string_view name;
  std::string_view suffix;   // ".mpo"; for a layout, the default picture's
  bool anyPictureFormat;     // a layout, written by the picture encoders
  EncodeStatus (*write)(const StereoViews& views, const StereoWriteOptions& options, int fd);
};

// mpo, jps, sbs, sbs-cross, ou, sbs-half, sbs-cross-half, ou-half, wiggle.
std::span<const StereoExportKind> StereoExportKinds();

// The kind of a --export value; null for none.
const StereoExportKind* FindStereoExportKind(std::string_view name);

// The kind a file name's extension asks for by itself (".mpo", ".jps",
// letters in any case); null for every other name, which is a 3D
// picture's save (or a layout's, when --export names one).
const StereoExportKind* StereoKindForName(const std::string& path);

// "mpo, jps, sbs, ..." for a usage text or a message.
std::string StereoExportNames();

// Frames of the wiggle animation: each view this long.
constexpr int kWiggleFrameCentiseconds = 12;

// Writes the pair to the path as the kind says, atomically (a failed write
// leaves whatever was at the path untouched). A name without an extension
// gets the kind's suffix. kNotAFile for a name that can only be a folder;
// kNoEncoder for a layout whose name's extension no encoder takes;
// kNoPicture for views of different sizes.
SaveResult WriteStereoFile(const StereoExportKind& kind, const StereoViews& views, const std::string& path,
                           const StereoWriteOptions& options = {});

// The name WriteStereoFile writes for the path.
std::string StereoSavedName(const StereoExportKind& kind, const std::string& path);

}  // namespace files
