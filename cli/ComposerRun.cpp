#include "cli/ComposerRun.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <new>

#include <unistd.h>

#include <cerrno>

#include "align/PairEstimate.h"
#include "align/AlignedGeometry.h"
#include "cli/AlignmentReport.h"
#include "cli/ComposerRunBands.h"
#include "cli/FailureReasons.h"
#include "compose/Composition.h"
#include "compose/JobMemory.h"
#include "compose/SavedFrame.h"
#include "files/AtomicFile.h"
#include "files/BandedSave.h"
#include "files/ExifRewrite.h"
#include "files/FileBytes.h"
#include "files/HeifDisparity.h"
#include "files/PictureEncoders.h"
#include "files/LoadPicture.h"
#include "files/PictureRows.h"
#include "files/PictureWriter.h"
#include "files/SaveProgress.h"
#include "files/SaveName.h"
#include "files/StereoExport.h"
#include "files/StereoFile.h"

namespace cli {
namespace {

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

std::string CannotWrite(const std::string& target, const std::string& reason) {
  return "cannot write " + Quoted(target) + ": " + reason;
}

std::string CannotRead(const char* which, const std::string& path, files::LoadError error,
                       const files::PictureSize& size, std::int64_t maxPixels) {
  const std::string reason = error == files::LoadError::kTooLarge   ? WhyTooLarge(size, maxPixels)
                             : error == files::LoadError::kNoMemory ? kShortOfMemoryToDecode
                                                                     : WhyPictureUnread(path, maxPixels);
  return std::string("cannot read the ") + which + " picture " + Quoted(path) + ": " + reason;
}

std::int64_t PixelsOf(const std::optional<files::PictureSize>& size) { return size ? size->Pixels() : 0; }

// A job whose peak would not fit the memory available is refused before
// anything is decoded, from the sizes the headers declare ("" when it
// fits, or when a picture is over the limit and its load will say so).
std::string CheckMemory(const std::string& pair, std::int64_t first, std::int64_t second, std::int64_t maxPixels,
                        compose::JobKind kind = compose::JobKind::kHoldsBothPictures) {
  if (first > maxPixels || second > maxPixels) return {};
  const compose::MemoryVerdict memory = compose::CheckJobMemory(first, second, compose::AvailableMemory(), kind);
  if (memory.fits) return {};
  return "cannot make the 3D picture of " + pair + ": " + WhyNotEnoughMemory(memory) + "; nothing was written";
}

std::string CheckStereoMemory(const CliOptions& o) {
  std::int64_t first = 0, second = 0;
  if (o.split) {
    // The picture holds both views.
    const std::int64_t whole = PixelsOf(files::DeclaredSizeOfFile(o.stereo));
    first = whole / 2;
    second = whole - first;
  } else {
    files::FileBytes bytes;
    if (!bytes.Map(o.stereo)) return {};
    const std::optional<files::StereoViewSizes> views = files::DeclaredStereoViews(bytes.Span(), o.stereo);
    if (!views) return {};
    first = views->first.Pixels();
    second = views->second.Pixels();
  }
  return CheckMemory(Quoted(o.stereo), first, second, o.maxPixels);
}

// The first input's Exif (the first picture, or the stereo file's first
// view), which every written file keeps; none with --strip-metadata.
files::ExifDirectories FirstInputExif(const CliOptions& o) {
  files::FileBytes bytes;
  if (o.stripMetadata || !bytes.Map(o.stereo.empty() ? o.first : o.stereo)) return {};
  return files::PhotographExif(bytes.Span());
}

std::string Write(draw::Bitmap* picture, const std::string& target, const CliOptions& o, ProgressLine& progress) {
  const files::SaveResult result =
      files::WritePictureFile(picture, target, {FirstInputExif(o)}, progress.Ticker("saving " + target));
  progress.End();
  return result.ok() ? std::string() : CannotWrite(target, WhyNotSaved(result));
}

// The saved picture: the whole 3D picture, or the marked rectangle of it at
// the scale of the pane it was marked on, made band by band, each band
// encoded while the next is made. `whyUnmade` says why the bands stopped
// when a streamed picture's rows failed ("" otherwise: memory ran out).
std::string SavePicture(compose::Composition& composition, const CliOptions& o, double paneScale,
                        const std::string& target, ProgressLine& progress,
                        const std::function<std::string()>& whyUnmade = {}) {
  const SavedPart part = PartToSave(composition, o, paneScale);
  if (!part.rect) return CannotWrite(target, part.refusal);
  const draw::Rect rect = *part.rect;
  files::BandedSaveResult result;
  try {
    result = files::SaveInBands(
        target, {rect.Width(), rect.Height()}, {FirstInputExif(o)},
        [&](const files::BandPut& put) {
          return RenderSavedBands(composition, rect, kSavedBandRows, [&](const draw::Bitmap& band) {
            return put(band.Pixels(), static_cast<std::size_t>(band.Width()), band.Height());
          });
        },
        progress.Ticker("saving " + target));
  } catch (const std::bad_alloc&) {
    result.made = false;
  }
  progress.End();
  if (!result.made) {
    if (std::string why = whyUnmade ? whyUnmade() : std::string(); !why.empty()) return why;
    return CannotWrite(target, WhyNotSaved(files::SaveError::kNoMemory));
  }
  return result.saved.ok() ? std::string() : CannotWrite(target, WhyNotSaved(result.saved));
}

// The disparity adjustment a spatial photo stores for its pair, which the
// report hands on beside what was found.
std::optional<std::int32_t> StoredDisparity(const CliOptions& o) {
  files::FileBytes bytes;
  if (o.stereo.empty() || o.split || !bytes.Map(o.stereo)) return std::nullopt;
  return files::HeifDisparityAdjustment(bytes.Span());
}

// The report written whole or not at all, as a picture is.
std::string WriteReport(const std::string& target, const align::PairEstimate& found, const CliOptions& o) {
  const files::SaveResult result =
      files::WriteTextAtomically(target, AlignmentReportJson(found, o.alignment.crop, StoredDisparity(o)));
  return result.ok() ? std::string() : CannotWrite(target, WhyNotSaved(result));
}

// Measures the pair as "Avtomatik tekislash" does; the options' terms add
// to what is found, as key presses would. Prints the line of what was
// found and writes the report when asked, or returns why the pair is
// refused (the report, asked for, still says so).
std::string AlignAutomatically(const compose::Composition& composition, const CliOptions& o,
                               compose::Alignment& alignment, RunRecord* record) {
  const align::PairEstimate found = align::EstimatePair(*composition.Picture(compose::Composition::kFirst),
                                                        *composition.Picture(compose::Composition::kSecond), o.alignment.swap);
  if (!o.report.empty() && record == nullptr) {
    if (std::string failure = WriteReport(o.report, found, o); !failure.empty()) return failure;
  }
  if (!found.Aligned()) {
    const std::string pair = o.stereo.empty() ? Quoted(o.first) + " and " + Quoted(o.second) : Quoted(o.stereo);
    return "cannot align " + pair + ": " + WhyNotAligned(found.refusal) +
           (o.report.empty() || record != nullptr ? "; nothing was written" : "; only the report was written");
  }
  alignment.geometry() = align::AlignedGeometry(found, o.alignment);
  if (record != nullptr) {
    record->found = found;
    return {};
  }
  std::printf("%s\n", AlignmentLine(found).c_str());
  std::fflush(stdout);
  return {};
}

// Both pictures from the one stereo input; the reason when it gives none.
std::string LoadStereo(compose::Composition& composition, const CliOptions& o) {
  constexpr draw::COLORREF kWhite = 0xFFFFFF;  // as the window's opens
  files::StereoPair pair;
  if (o.split) {
    files::LoadResult picture = files::LoadPicture(o.stereo, kWhite, files::ReaderScope::kEveryReader, o.maxPixels);
    if (picture.error == files::LoadError::kTooLarge) {
      return "cannot read the picture " + Quoted(o.stereo) + ": " + WhyTooLarge(picture.size, o.maxPixels);
    }
    if (!picture.ok()) {
      return "cannot read the picture " + Quoted(o.stereo) + ": " +
             (picture.error == files::LoadError::kNoMemory ? kShortOfMemoryToDecode
                                                             : WhyPictureUnread(o.stereo, o.maxPixels));
    }
    pair = files::SplitStereoPicture(*picture.picture, *o.split);
    if (!pair.first || !pair.second) {
      return "cannot split the picture " + Quoted(o.stereo) +
             ": the side it is cut across has an odd number of pixels, or memory ran out";
    }
  } else {
    files::StereoLoad load = files::LoadStereoFile(o.stereo, kWhite, o.maxPixels);
    if (load.status != files::StereoStatus::kPair) {
      return "cannot read the stereo file " + Quoted(o.stereo) + ": " + WhyStereoUnread(o.stereo, load);
    }
    pair = std::move(load.pair);
  }
  composition.SetPicture(compose::Composition::kFirst, std::move(pair.first));
  composition.SetPicture(compose::Composition::kSecond, std::move(pair.second));
  return {};
}

// The aligned pair's two views, cut to what both eyes see, written as the
// kind says.
std::string ExportPair(compose::Composition& composition, const CliOptions& o, const files::StereoExportKind& kind,
                       const std::string& target, ProgressLine& progress) {
  compose::Composition::StereoViewPair views;
  try {
    views = composition.RenderViews();
  } catch (const std::bad_alloc&) {
    return CannotWrite(target, WhyNotSaved(files::SaveError::kNoMemory));
  }
  if (!views.ok()) {
    const bool apart = composition.SharedRect().IsEmpty();
    return CannotWrite(target, apart                               ? "the two pictures do not overlap once aligned"
                               : composition.ViewsRect().IsEmpty() ? "no part of the --crop frame is seen by both eyes"
                                                                   : WhyNotSaved(files::SaveError::kNoMemory));
  }
  files::StereoWriteOptions options;
  options.exif = FirstInputExif(o);
  const files::SaveResult result = files::RunTicking(
      [&] { return files::WriteStereoFile(kind, files::StereoViews{*views.left, *views.right}, target, options); },
      progress.Ticker("saving " + target));
  progress.End();
  return result.ok() ? std::string() : CannotWrite(target, WhyNotSaved(result));
}

// A chosen frame must lie inside the 3D picture it is cut from ("" when it
// does, or when there is none).
std::string CheckFrame(const compose::Composition& composition, const std::string& target) {
  const std::optional<draw::Rect>& crop = composition.alignment().crop;
  const draw::Size picture = composition.FullGeometry().size;
  if (!crop || compose::FrameInside(*crop, picture)) return {};
  const draw::Rect& r = *crop;
  return CannotWrite(target, "--crop " + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
                                 std::to_string(r.Width()) + "," + std::to_string(r.Height()) +
                                 " reaches outside the 3D picture, which is " + std::to_string(picture.width) + "x" +
                                 std::to_string(picture.height) + " pixels");
}

// The export OUTPUT asks for: --export's, or the kind of its suffix; null
// for the 3D picture.
const files::StereoExportKind* ExportKindOf(const CliOptions& o) {
  return o.exportKind != nullptr ? o.exportKind : files::StereoKindForName(o.output);
}

// The whole 3D picture of two files, or a rectangle marked on it at
// full size, with the alignment given: nothing before the save needs the
// pictures, so the first is read and its frame checked, then the second is
// read by rows as the bands of the saved picture need them, each band going
// to the file as it is made: neither the second picture nor the saved one
// is ever whole.
bool ReadsOneAfterTheOther(const CliOptions& o, const files::StereoExportKind* kind) {
  return !o.output.empty() && o.stereo.empty() && kind == nullptr && !o.autoAlign && !o.pane;
}

std::string SaveOneAfterTheOther(compose::Composition& composition, const CliOptions& o, const std::string& target,
                                 ProgressLine& progress, RunRecord* record) {
  constexpr files::ReaderScope kEvery = files::ReaderScope::kEveryReader;
  const std::string pair = Quoted(o.first) + " and " + Quoted(o.second);
  if (std::string failure = CheckMemory(pair, PixelsOf(files::DeclaredSizeOfFile(o.first)),
                                        PixelsOf(files::DeclaredSizeOfFile(o.second)), o.maxPixels,
                                        compose::JobKind::kOneAfterTheOther);
      !failure.empty()) {
    return failure;
  }
  files::LoadResult first =
      files::RunTicking([&] { return files::LoadPicture(o.first, 0xFFFFFF, kEvery, o.maxPixels); },
                        progress.Ticker("loading " + o.first));
  progress.End();
  if (!first.ok()) return CannotRead("first", o.first, first.error, first.size, o.maxPixels);
  composition.SetPicture(compose::Composition::kFirst, std::move(first.picture));
  composition.SetAlignment(o.alignment);
  if (o.matrices) composition.SetCustomMatrices(o.matrices);
  composition.SetCropCommon(o.cropCommon);
  // The 3D picture's frame is the first picture's, turned; a marked
  // rectangle is saved as marked, whatever the frame.
  if (std::string failure = o.region ? "" : CheckFrame(composition, target); !failure.empty()) return failure;

  // The second picture is read by rows as the bands need them.
  files::PictureRowsOpen second = files::OpenPictureRows(o.second, o.maxPixels, 0xFFFFFF, kEvery);
  if (!second.ok()) return CannotRead("second", o.second, second.error, second.size, o.maxPixels);
  const draw::Size secondSize = second.rows->size();
  std::shared_ptr<files::PictureRows> rows(std::move(second.rows));
  bool rowsFailed = false;
  composition.SetStreamedPicture(compose::Composition::kSecond, secondSize,
                                 [rows, &rowsFailed](std::uint32_t* dest, std::size_t strideWords, int count) {
                                   rowsFailed = !rows->Read(dest, strideWords, count);
                                   return !rowsFailed;
                                 });
  // Corners marked without a pane were marked on the picture at full size.
  std::string failure = SavePicture(composition, o, 1.0, target, progress, [&] {
    return rowsFailed ? CannotRead("second", o.second, files::LoadError::kUnreadable, {}, o.maxPixels) : std::string();
  });
  if (failure.empty() && record != nullptr) record->written = target;
  return failure;
}

}  // namespace

compose::JobKind JobKindOf(const CliOptions& o) {
  const files::StereoExportKind* kind = o.output.empty() ? nullptr : ExportKindOf(o);
  return ReadsOneAfterTheOther(o, kind) ? compose::JobKind::kOneAfterTheOther : compose::JobKind::kHoldsBothPictures;
}

std::string SavedName(const std::string& output) { return files::WithDefaultExtension(output); }

std::string RunComposer(const CliOptions& o, ProgressLine& progress, RunRecord* record) {
  // Without OUTPUT (an alignment report alone) no picture is made.
  const bool picture = !o.output.empty();
  const files::StereoExportKind* kind = picture ? ExportKindOf(o) : nullptr;
  const std::string target = !picture         ? std::string()
                             : kind != nullptr ? files::StereoSavedName(*kind, o.output)
                                               : SavedName(o.output);
  // Checked first, so that a batch with a mistyped name fails before any
  // picture is read. Kinds with a file type of their own take any name.
  if (picture && (kind == nullptr || kind->anyPictureFormat)) {
    if (const files::SaveError refused = files::CheckSaveName(target); refused != files::SaveError::kNone) {
      return CannotWrite(target, WhyNotSaved(refused));
    }
  }

  compose::Composition composition(o.background.value_or(draw::kDialogFaceColor));
  if (ReadsOneAfterTheOther(o, kind)) return SaveOneAfterTheOther(composition, o, target, progress, record);
  if (!o.stereo.empty()) {
    if (std::string failure = CheckStereoMemory(o); !failure.empty()) return failure;
    if (std::string failure = LoadStereo(composition, o); !failure.empty()) return failure;
  } else {
    const std::string pair = Quoted(o.first) + " and " + Quoted(o.second);
    if (std::string failure = CheckMemory(pair, PixelsOf(files::DeclaredSizeOfFile(o.first)),
                                          PixelsOf(files::DeclaredSizeOfFile(o.second)), o.maxPixels);
        !failure.empty()) {
      return failure;
    }
    const compose::Composition::PairLoad loaded =
        files::RunTicking([&] { return composition.LoadPair(o.first, o.second, o.maxPixels); },
                          progress.Ticker("loading " + o.first + " and " + o.second));
    progress.End();
    if (loaded.first != files::LoadError::kNone) {
      return CannotRead("first", o.first, loaded.first, loaded.firstSize, o.maxPixels);
    }
    if (loaded.second != files::LoadError::kNone) {
      return CannotRead("second", o.second, loaded.second, loaded.secondSize, o.maxPixels);
    }
  }

  compose::Alignment alignment = o.alignment;
  if (o.autoAlign) {
    if (std::string failure = AlignAutomatically(composition, o, alignment, record); !failure.empty()) {
      return failure;
    }
  }
  if (!picture) return {};
  composition.SetAlignment(alignment);
  if (o.matrices) composition.SetCustomMatrices(o.matrices);
  composition.SetCropCommon(o.cropCommon);
  if (kind != nullptr) {
    if (std::string failure = CheckFrame(composition, target); !failure.empty()) return failure;
    std::string failure = ExportPair(composition, o, *kind, target, progress);
    if (failure.empty() && record != nullptr) record->written = target;
    return failure;
  }

  // Corners marked without a pane were marked on the picture at full size.
  double paneScale = 1.0;
  if (o.pane) {
    compose::PaneRender pane;
    try {
      pane = composition.RenderPane(o.pane->width, o.pane->height);
    } catch (const std::bad_alloc&) {
      return "cannot paint the composite pane: out of memory";
    }
    if (pane.pixels == nullptr) {
      return "cannot make a composite pane of " + std::to_string(o.pane->width) + "x" +
             std::to_string(o.pane->height) + ": out of memory";
    }
    if (!o.region) return Write(pane.pixels.get(), target, o, progress);
    paneScale = pane.scale;
  }
  if (!o.region) {
    if (std::string failure = CheckFrame(composition, target); !failure.empty()) return failure;
  }
  std::string failure = SavePicture(composition, o, paneScale, target, progress);
  if (failure.empty() && record != nullptr) record->written = target;
  return failure;
}

}  // namespace cli
