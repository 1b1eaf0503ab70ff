#include "files/StereoFile.h"

#include "files/FileBytes.h"
#include "files/JpegDecoder.h"
#include "files/PictureFile.h"
#include "files/PictureReaders.h"
#include "files/StereoLoadSteps.h"
#include "files/StereoViewsReader.h"

namespace files {
namespace {

// The stereo row of the readers' table that makes most of the bytes, and
// how much it makes of them; no row when none claims them.
struct StereoChoice {
  const PictureReader* reader = nullptr;
  StereoClaim claim = StereoClaim::kNone;
};

StereoChoice ChooseStereoReader(ByteSpan bytes, const std::string& name) {
  StereoChoice best;
  for (const PictureReader& reader : PictureReaders()) {
    if (reader.views == nullptr) continue;
    const StereoClaim claim = reader.views->claim(bytes, NameEndsWithSuffixOf(name, reader));
    if (claim > best.claim) best = {&reader, claim};
  }
  return best;
}

StereoLoad NotStereo(StereoRefusal why) {
  StereoLoad load;
  load.status = StereoStatus::kNotStereo;
  load.refusal = why;
  return load;
}

}  // namespace

bool IsStereoFile(ByteSpan bytes, const std::string& name) {
  return ChooseStereoReader(bytes, name).claim == StereoClaim::kViews;
}

std::optional<StereoViewSizes> DeclaredStereoViews(ByteSpan bytes, const std::string& name) {
  const StereoChoice choice = ChooseStereoReader(bytes, name);
  if (choice.claim != StereoClaim::kViews) return std::nullopt;
  return choice.reader->views->declaredViews(bytes);
}

StereoLoad LoadStereoBytes(ByteSpan bytes, const std::string& name, draw::COLORREF background,
                           std::int64_t maxPixels) {
  // Only content some stereo row reads can hold a pair: JPEG or HEIF.
  const PictureReader* content = ReaderForContent(bytes, ReaderScope::kEveryReader);
  if (content == nullptr || (!IsJpegContent(*content) && content->views == nullptr)) {
    return NotStereo(StereoRefusal::kNotJpeg);
  }
  const StereoChoice choice = ChooseStereoReader(bytes, name);
  if (choice.reader == nullptr) return NotStereo(StereoRefusal::kNoStereoContent);
  return choice.reader->views->loadViews(bytes, background, maxPixels);
}

StereoLoad LoadStereoFile(const std::string& path, draw::COLORREF background, std::int64_t maxPixels) {
  FileBytes bytes;
  if (!bytes.Map(path)) return RefusedStereoLoad(StereoRefusal::kNoFile);
  // Stereo files are JPEG streams walked from the front, capped like JPEG;
  // HEIF files are held whole by their decoder: the same cap serves.
  if (bytes.Span().size() > kMaxWalkedFileBytes) {
    StereoLoad load = RefusedStereoLoad(StereoRefusal::kFileTooLarge);
    load.fileBytes = bytes.Span().size();
    load.limitBytes = kMaxWalkedFileBytes;
    return load;
  }
  StereoLoad load = LoadStereoBytes(bytes.Span(), path, background, maxPixels);
  // Views made from a file cut short meanwhile are partly zeros.
  if (bytes.CutShort()) return RefusedStereoLoad(StereoRefusal::kNoFile);
  return load;
}

StereoPair LoadSplitPicture(const std::string& path, StereoSplit split, draw::COLORREF background) {
  const OwnedBitmap picture(DecodePictureFile(path, background, ReaderScope::kEveryReader));
  if (!picture) return {};
  return SplitStereoPicture(*picture, split);
}

}  // namespace files
