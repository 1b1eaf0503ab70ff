#include "files/StereoFile.h"

#include "files/PictureReaders.h"

#include <cctype>
#include <future>

#include "files/FileBytes.h"
#include "files/JpegDecoder.h"
#include "files/JpsReader.h"
#include "files/MpoReader.h"
#include "files/PictureDecoder.h"
#include "files/PictureFile.h"
#include "files/PictureLimits.h"

namespace files {
namespace {

bool HasJpsName(const std::string& name) {
  static constexpr char kExtension[] = ".jps";
  constexpr std::size_t n = sizeof kExtension - 1;
  if (name.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    if (std::tolower(static_cast<unsigned char>(name[name.size() - n + i])) != kExtension[i]) return false;
  }
  return true;
}

// JPEG bytes decoded as a JPEG file of their own opens (DecodePictureFile):
// straight into the bitmap, or the general way for inks.
OwnedBitmap DecodeJpegView(ByteSpan bytes, draw::COLORREF background) {
  const JpegBitmap jpeg = DecodeJpegBitmap(bytes);
  if (jpeg.taken) return OwnedBitmap(jpeg.bitmap);
  const DecodedPicturePtr picture = DecodePicture(bytes);
  return OwnedBitmap(RasterizePicture(picture.get(), background));
}

// The two views at once: the second on a thread of its own, the first
// here. Without a thread to be had, one after the other.
StereoPair DecodeBothViews(ByteSpan first, ByteSpan second, draw::COLORREF background) {
  StereoPair pair;
  std::future<OwnedBitmap> other;
  try {
    other = std::async(std::launch::async, DecodeJpegView, second, background);
  } catch (...) {
  }
  pair.first = DecodeJpegView(first, background);
  try {
    pair.second = other.valid() ? other.get() : DecodeJpegView(second, background);
  } catch (...) {
    pair.second = nullptr;
  }
  return pair;
}

StereoLoad Failed(StereoRefusal why) {
  StereoLoad load;
  load.refusal = why;
  return load;
}

StereoLoad NotStereo(StereoRefusal why) {
  StereoLoad load{StereoStatus::kNotStereo, {}};
  load.refusal = why;
  return load;
}

StereoLoad Single(OwnedBitmap picture, StereoRefusal why) {
  if (!picture) return Failed(StereoRefusal::kViewUndecodable);
  StereoLoad load{StereoStatus::kSinglePicture, {}};
  load.refusal = why;
  load.pair.first = std::move(picture);
  return load;
}

// The refusal of a view larger than allowed; nothing when it is not.
std::optional<StereoLoad> TooLarge(const PictureSize& view, std::int64_t maxPixels) {
  if (PictureSizeAllowed(view.width, view.height, maxPixels)) return std::nullopt;
  StereoLoad load = Failed(StereoRefusal::kViewTooLarge);
  load.size = view;
  load.limitPixels = maxPixels;
  return load;
}

// A pair whose views turned out larger than allowed (their headers could
// not be read before) is refused all the same.
StereoLoad Checked(StereoPair pair, std::int64_t maxPixels) {
  for (const OwnedBitmap* view : {&pair.first, &pair.second}) {
    const PictureSize size{(*view)->Width(), (*view)->Height()};
    if (std::optional<StereoLoad> refused = TooLarge(size, maxPixels)) return std::move(*refused);
  }
  return {StereoStatus::kPair, std::move(pair)};
}

// The views of a side-by-side picture of the given size as the layout
// splits and stretches them.
StereoViewSizes JpsViews(const PictureSize& whole, const JpsLayout& layout) {
  PictureSize view = whole;
  if (layout.split == StereoSplit::kOverUnder) {
    view.height /= 2;
  } else {
    view.width /= 2;
  }
  if (layout.halfWidth) view.width *= 2;
  if (layout.halfHeight) view.height *= 2;
  return {view, view};
}

}  // namespace

bool IsStereoFile(ByteSpan bytes, const std::string& name) {
  if (!LooksLikeJpeg(bytes)) return false;
  const MpoVerdict mpo = ReadMpoLayout(bytes).verdict;
  if (mpo == MpoVerdict::kStereoPair || mpo == MpoVerdict::kRefused) return true;
  if (!HasJpsName(name) && !HasJpsDescriptor(bytes)) return false;
  return ReadJpsLayout(bytes).verdict != JpsVerdict::kSinglePicture;
}

std::optional<StereoViewSizes> DeclaredStereoViews(ByteSpan bytes, const std::string& name) {
  if (!LooksLikeJpeg(bytes)) return std::nullopt;
  const MpoLayout mpo = ReadMpoLayout(bytes);
  if (mpo.verdict == MpoVerdict::kStereoPair) {
    const std::optional<PictureSize> first = DeclaredJpegSize(bytes.Sub(mpo.first.offset, mpo.first.size));
    const std::optional<PictureSize> second = DeclaredJpegSize(bytes.Sub(mpo.second.offset, mpo.second.size));
    if (!first || !second) return std::nullopt;
    return StereoViewSizes{*first, *second};
  }
  if (mpo.verdict != MpoVerdict::kNoIndex || (!HasJpsName(name) && !HasJpsDescriptor(bytes))) return std::nullopt;
  const JpsLayout layout = ReadJpsLayout(bytes);
  const std::optional<PictureSize> whole = DeclaredJpegSize(bytes);
  if (layout.verdict != JpsVerdict::kStereoPair || !whole) return std::nullopt;
  return JpsViews(*whole, layout);
}

namespace {

StereoLoad LoadMpoPair(ByteSpan bytes, const MpoLayout& mpo, draw::COLORREF background, std::int64_t maxPixels) {
  const ByteSpan first = bytes.Sub(mpo.first.offset, mpo.first.size);
  const ByteSpan second = bytes.Sub(mpo.second.offset, mpo.second.size);
  for (const ByteSpan view : {first, second}) {
    const std::optional<PictureSize> size = DeclaredJpegSize(view);
    if (!size) continue;  // headers the decoder may still read: it judges
    if (std::optional<StereoLoad> refused = TooLarge(*size, maxPixels)) return std::move(*refused);
  }
  StereoPair pair = DecodeBothViews(first, second, background);
  if (!pair.first || !pair.second) return Failed(StereoRefusal::kViewUndecodable);
  return Checked(std::move(pair), maxPixels);
}

}  // namespace

StereoLoad LoadStereoBytes(ByteSpan bytes, const std::string& name, draw::COLORREF background,
                           std::int64_t maxPixels) {
  if (!LooksLikeJpeg(bytes)) return NotStereo(StereoRefusal::kNotJpeg);
  const MpoLayout mpo = ReadMpoLayout(bytes);
  if (mpo.verdict == MpoVerdict::kRefused) {
    StereoLoad load = Failed(StereoRefusal::kBadIndex);
    load.mpo = mpo.refusal;
    return load;
  }
  if (mpo.verdict == MpoVerdict::kStereoPair) return LoadMpoPair(bytes, mpo, background, maxPixels);
  const bool jps = HasJpsName(name) || HasJpsDescriptor(bytes);
  if (!jps) {
    // A multi-picture file without a pair is its first picture, which is
    // what a JPEG decoder sees of it.
    if (mpo.verdict == MpoVerdict::kSinglePicture) {
      return Single(DecodeJpegView(bytes, background), StereoRefusal::kOneFullSizePicture);
    }
    return NotStereo(StereoRefusal::kNoStereoContent);
  }
  const JpsLayout layout = ReadJpsLayout(bytes);
  if (layout.verdict == JpsVerdict::kRefused) return Failed(StereoRefusal::kBadDescriptor);
  // The whole picture is decoded before it is cut: it counts as one.
  if (const std::optional<PictureSize> declared = DeclaredJpegSize(bytes)) {
    if (std::optional<StereoLoad> refused = TooLarge(*declared, maxPixels)) return std::move(*refused);
  }
  OwnedBitmap whole = DecodeJpegView(bytes, background);
  if (!whole) return Failed(StereoRefusal::kViewUndecodable);
  if (std::optional<StereoLoad> refused = TooLarge({whole->Width(), whole->Height()}, maxPixels)) {
    return std::move(*refused);
  }
  if (layout.verdict == JpsVerdict::kSinglePicture) return Single(std::move(whole), StereoRefusal::kMarkedFlat);
  StereoPair pair = SplitJpsPicture(*whole, layout);
  whole.reset();
  if (!pair.first) return Failed(StereoRefusal::kUnevenHalves);
  return Checked(std::move(pair), maxPixels);
}

StereoLoad LoadStereoFile(const std::string& path, draw::COLORREF background, std::int64_t maxPixels) {
  FileBytes bytes;
  if (!bytes.Map(path)) return Failed(StereoRefusal::kNoFile);
  // Stereo files are JPEG streams walked from the front, capped like JPEG.
  if (bytes.Span().size() > kMaxWalkedFileBytes) {
    StereoLoad load = Failed(StereoRefusal::kFileTooLarge);
    load.fileBytes = bytes.Span().size();
    load.limitBytes = kMaxWalkedFileBytes;
    return load;
  }
  return LoadStereoBytes(bytes.Span(), path, background, maxPixels);
}

StereoPair LoadSplitPicture(const std::string& path, StereoSplit split, draw::COLORREF background) {
  const OwnedBitmap picture(DecodePictureFile(path, background, ReaderScope::kEveryReader));
  if (!picture) return {};
  return SplitStereoPicture(*picture, split);
}

}  // namespace files
