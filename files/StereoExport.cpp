/*
 * Maps each export kind to its writer through the kKinds table and saves the aligned pair with it.
 * Kinds are found by their name or, for kinds with a file type of their own, by a path's
 * extension. WriteStereoFile checks the views and the path, picks a layout's encoder from the
 * path, then runs the kind's writer on a descriptor inside WriteAtomically.
 */
#include "files/StereoExport.h"

#include <array>
#include <new>

#include "files/AnimatedGif.h"
#include "files/JpsWriter.h"
#include "files/MpoWriter.h"
#include "files/NameCase.h"
#include "files/PictureWriter.h"
#include "files/SaveName.h"
#include "files/StereoLayout.h"

namespace files {
namespace {

// One instance per layout row, so that each fits the table's plain function pointer.
template <StereoSplit kSplit, bool kHalf>
EncodeStatus WriteLayout(const StereoViews& views, const StereoWriteOptions& options, int fd) {
  // A layout whose extension no encoder takes ends here as kWriteFailed.
  if (options.encoder == nullptr) return EncodeStatus::kWriteFailed;
  const OwnedBitmap picture = ComposeStereoLayout(views, {kSplit, kHalf});
  if (!picture) return EncodeStatus::kNoMemory;
  // Encoders other than JPEG write the composed picture with only the Exif options.
  if (options.encoder->write != WriteJpeg) return options.encoder->write(*picture, {options.exif}, fd);
  // JPEG as the options say (their quality and sampling).
  JpegSettings settings = options.jpeg;
  std::vector<JpegMarkerSegment> segments;
  AddExifSegment(options.exif, *picture, settings, segments);
  std::vector<std::uint8_t> bytes;
  // Encoded to memory first, so a failed encode writes nothing to fd.
  const EncodeStatus status = EncodeJpegBytes(*picture, settings, segments, bytes);
  if (status != EncodeStatus::kOk) return status;
  return WriteAllBytes(fd, bytes) ? EncodeStatus::kOk : EncodeStatus::kWriteFailed;
}

// The options are unused: each view is one GIF frame, left first.
EncodeStatus WriteWiggle(const StereoViews& views, const StereoWriteOptions&, int fd) {
  const std::array<const draw::Bitmap*, 2> frames = {&views.left, &views.right};
  return WriteAnimatedGif(frames, kWiggleFrameCentiseconds, fd);
}

// This order is the order StereoExportKinds gives and StereoExportNames lists.
constexpr StereoExportKind kKinds[] = {
    {"mpo", ".mpo", false, WriteMpo},
    {"jps", ".jps", false, WriteJps},
    {"sbs", ".jpg", true, WriteLayout<StereoSplit::kSideBySide, false>},
    {"sbs-cross", ".jpg", true, WriteLayout<StereoSplit::kSideBySideCross, false>},
    {"ou", ".jpg", true, WriteLayout<StereoSplit::kOverUnder, false>},
    {"sbs-half", ".jpg", true, WriteLayout<StereoSplit::kSideBySide, true>},
    {"sbs-cross-half", ".jpg", true, WriteLayout<StereoSplit::kSideBySideCross, true>},
    {"ou-half", ".jpg", true, WriteLayout<StereoSplit::kOverUnder, true>},
    {"wiggle", ".gif", false, WriteWiggle},
};

}  // namespace

std::span<const StereoExportKind> StereoExportKinds() { return kKinds; }

const StereoExportKind* FindStereoExportKind(std::string_view name) {
  for (const StereoExportKind& kind : kKinds) {
    if (kind.name == name) return &kind;
  }
  return nullptr;
}

const StereoExportKind* StereoKindForName(const std::string& path) {
  const std::string extension = ExtensionOf(path);
  for (const StereoExportKind& kind : kKinds) {
    // Only a kind with a file type of its own, under a suffix no picture
    // encoder takes (".gif" stays the 3D picture's GIF).
    if (!kind.anyPictureFormat && ChooseEncoder(std::string(kind.suffix)) == nullptr &&
        SameIgnoringCase(extension, kind.suffix)) {
      return &kind;
    }
  }
  return nullptr;
}

std::string StereoExportNames() {
  std::string names;
  for (const StereoExportKind& kind : kKinds) {
    if (!names.empty()) names += ", ";
    names += kind.name;
  }
  return names;
}

// substr(1) drops the dot: ".mpo" passes "mpo".
std::string StereoSavedName(const StereoExportKind& kind, const std::string& path) {
  return WithDefaultExtension(path, kind.suffix.substr(1));
}

SaveResult WriteStereoFile(const StereoExportKind& kind, const StereoViews& views, const std::string& name,
                           const StereoWriteOptions& options) {
  // Checked before the path is settled or touched.
  if (!views.SameSize()) return {SaveError::kNoPicture};
  const std::string path = StereoSavedName(kind, name);
  if (NamesAFolder(path)) return {SaveError::kNotAFile};
  // A copy, so the caller's options keep their encoder; only layouts get the one the path's
  // extension picks.
  StereoWriteOptions chosen = options;
  if (kind.anyPictureFormat) {
    if (const SaveError refused = CheckSaveName(path); refused != SaveError::kNone) return {refused};
    chosen.encoder = ChooseEncoder(path);
  }
  // A bad_alloc from composing or encoding becomes kNoMemory.
  try {
    return WriteAtomically(path, [&](int fd) { return kind.write(views, chosen, fd); });
  } catch (const std::bad_alloc&) {
    return {SaveError::kNoMemory};
  }
}

}  // namespace files
