#include "cli/ComposerRun.h"

#include <new>

#include "cli/FailureReasons.h"
#include "compose/Composition.h"
#include "files/PictureEncoders.h"
#include "files/PictureWriter.h"
#include "files/LoadPicture.h"
#include "files/SaveName.h"
#include "files/StereoFile.h"

namespace cli {
namespace {

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

std::string CannotWrite(const std::string& target, const std::string& reason) {
  return "cannot write " + Quoted(target) + ": " + reason;
}

std::string CannotRead(const char* which, const std::string& path) {
  return std::string("cannot read the ") + which + " picture " + Quoted(path) + ": " + WhyPictureUnread(path);
}

std::string Write(draw::Bitmap* picture, const std::string& target) {
  const files::SaveResult result = files::WritePictureFile(picture, target);
  return result.ok() ? std::string() : CannotWrite(target, WhyNotSaved(result.error));
}

// The saved picture: the whole 3D picture, or the marked rectangle of it at
// the scale of the pane it was marked on.
std::string SavePicture(compose::Composition& composition, const CliOptions& o, double paneScale,
                        const std::string& target) {
  draw::OwnedBitmap picture;
  try {
    if (o.region) {
      const compose::MarkedCorners corners{o.region->x1, o.region->y1, o.region->x2, o.region->y2};
      picture = composition.RenderRegion(corners, paneScale);
      if (picture == nullptr) {
        return CannotWrite(target, "the marked region could not be cut out (it is too large to be made)");
      }
    } else {
      picture = composition.RenderFull();
    }
  } catch (const std::bad_alloc&) {
    return CannotWrite(target, WhyNotSaved(files::SaveError::kNoMemory));
  }
  return Write(picture.get(), target);
}

// Both pictures from the one stereo input; the reason when it gives none.
std::string LoadStereo(compose::Composition& composition, const CliOptions& o) {
  constexpr draw::COLORREF kWhite = 0xFFFFFF;  // as the window's opens
  files::StereoPair pair;
  if (o.split) {
    files::LoadResult picture = files::LoadPicture(o.stereo, kWhite);
    if (!picture.ok()) return "cannot read the picture " + Quoted(o.stereo) + ": " + WhyPictureUnread(o.stereo);
    pair = files::SplitStereoPicture(*picture.picture, *o.split);
    if (!pair.first || !pair.second) {
      return "cannot split the picture " + Quoted(o.stereo) +
             ": the side it is cut across has an odd number of pixels, or memory ran out";
    }
  } else {
    files::StereoLoad load = files::LoadStereoFile(o.stereo, kWhite);
    if (load.status != files::StereoStatus::kPair) {
      return "cannot read the stereo file " + Quoted(o.stereo) + ": " + WhyStereoUnread(o.stereo, load.status);
    }
    pair = std::move(load.pair);
  }
  composition.SetPicture(compose::Composition::kFirst, std::move(pair.first));
  composition.SetPicture(compose::Composition::kSecond, std::move(pair.second));
  return {};
}

}  // namespace

std::string SavedName(const std::string& output) { return files::WithDefaultExtension(output); }

std::string RunComposer(const CliOptions& o) {
  const std::string target = SavedName(o.output);
  // Checked first, so that a batch with a mistyped name fails before any
  // picture is read.
  if (const files::SaveError refused = files::CheckSaveName(target); refused != files::SaveError::kNone) {
    return CannotWrite(target, WhyNotSaved(refused));
  }

  compose::Composition composition(o.background.value_or(draw::kDialogFaceColor));
  if (!o.stereo.empty()) {
    if (std::string failure = LoadStereo(composition, o); !failure.empty()) return failure;
  } else {
    const compose::Composition::PairLoad loaded = composition.LoadPair(o.first, o.second);
    if (loaded.first != files::LoadError::kNone) return CannotRead("first", o.first);
    if (loaded.second != files::LoadError::kNone) return CannotRead("second", o.second);
  }

  compose::Alignment alignment;
  alignment.shiftX = o.shiftX;
  alignment.shiftY = o.shiftY;
  alignment.angle = o.angle;
  alignment.swap = o.swap;
  alignment.gray = o.gray;
  composition.SetAlignment(alignment);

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
    if (!o.region) return Write(pane.pixels.get(), target);
    paneScale = pane.scale;
  }
  return SavePicture(composition, o, paneScale, target);
}

}  // namespace cli
