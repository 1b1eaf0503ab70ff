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

StereoLoad Failed() { return {StereoStatus::kFailed, {}}; }

StereoLoad Single(OwnedBitmap picture) {
  if (!picture) return Failed();
  StereoLoad load{StereoStatus::kSinglePicture, {}};
  load.pair.first = std::move(picture);
  return load;
}

}  // namespace

bool IsStereoFile(ByteSpan bytes, const std::string& name) {
  if (!LooksLikeJpeg(bytes)) return false;
  const MpoVerdict mpo = ReadMpoLayout(bytes).verdict;
  if (mpo == MpoVerdict::kStereoPair || mpo == MpoVerdict::kRefused) return true;
  if (!HasJpsName(name) && !HasJpsDescriptor(bytes)) return false;
  return ReadJpsLayout(bytes).verdict != JpsVerdict::kSinglePicture;
}

StereoLoad LoadStereoBytes(ByteSpan bytes, const std::string& name, draw::COLORREF background) {
  if (!LooksLikeJpeg(bytes)) return {StereoStatus::kNotStereo, {}};
  const MpoLayout mpo = ReadMpoLayout(bytes);
  if (mpo.verdict == MpoVerdict::kRefused) return Failed();
  if (mpo.verdict == MpoVerdict::kStereoPair) {
    StereoPair pair = DecodeBothViews(bytes.Sub(mpo.first.offset, mpo.first.size),
                                      bytes.Sub(mpo.second.offset, mpo.second.size), background);
    if (!pair.first || !pair.second) return Failed();
    return {StereoStatus::kPair, std::move(pair)};
  }
  const bool jps = HasJpsName(name) || HasJpsDescriptor(bytes);
  if (!jps) {
    // A multi-picture file without a pair is its first picture, which is
    // what a JPEG decoder sees of it.
    if (mpo.verdict == MpoVerdict::kSinglePicture) return Single(DecodeJpegView(bytes, background));
    return {StereoStatus::kNotStereo, {}};
  }
  const JpsLayout layout = ReadJpsLayout(bytes);
  if (layout.verdict == JpsVerdict::kRefused) return Failed();
  OwnedBitmap whole = DecodeJpegView(bytes, background);
  if (!whole) return Failed();
  if (layout.verdict == JpsVerdict::kSinglePicture) return Single(std::move(whole));
  StereoPair pair = SplitJpsPicture(*whole, layout);
  if (!pair.first) return Failed();
  return {StereoStatus::kPair, std::move(pair)};
}

StereoLoad LoadStereoFile(const std::string& path, draw::COLORREF background) {
  FileBytes bytes;
  // Stereo files are JPEG streams walked from the front, capped like JPEG.
  if (!bytes.Map(path) || bytes.Span().size() > kMaxWalkedFileBytes) return Failed();
  return LoadStereoBytes(bytes.Span(), path, background);
}

StereoPair LoadSplitPicture(const std::string& path, StereoSplit split, draw::COLORREF background) {
  const OwnedBitmap picture(DecodePictureFile(path, background, ReaderScope::kEveryReader));
  if (!picture) return {};
  return SplitStereoPicture(*picture, split);
}

}  // namespace files
