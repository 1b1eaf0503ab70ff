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

StereoLoad Failed(StereoRefusal why, MpoRefusal mpo = MpoRefusal::kNone) {
  return {StereoStatus::kFailed, {}, why, mpo};
}

StereoLoad NotStereo(StereoRefusal why) { return {StereoStatus::kNotStereo, {}, why, MpoRefusal::kNone}; }

StereoLoad Single(OwnedBitmap picture, StereoRefusal why) {
  if (!picture) return Failed(StereoRefusal::kUndecodableView);
  StereoLoad load{StereoStatus::kSinglePicture, {}, why, MpoRefusal::kNone};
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
  if (!LooksLikeJpeg(bytes)) return NotStereo(StereoRefusal::kNotJpeg);
  const MpoLayout mpo = ReadMpoLayout(bytes);
  if (mpo.verdict == MpoVerdict::kRefused) return Failed(StereoRefusal::kBadIndex, mpo.refusal);
  if (mpo.verdict == MpoVerdict::kStereoPair) {
    StereoPair pair = DecodeBothViews(bytes.Sub(mpo.first.offset, mpo.first.size),
                                      bytes.Sub(mpo.second.offset, mpo.second.size), background);
    if (!pair.first || !pair.second) return Failed(StereoRefusal::kUndecodableView);
    return {StereoStatus::kPair, std::move(pair)};
  }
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
  if (layout.verdict == JpsVerdict::kRefused) return Failed(StereoRefusal::kUnsupportedLayout);
  OwnedBitmap whole = DecodeJpegView(bytes, background);
  if (!whole) return Failed(StereoRefusal::kUndecodableView);
  if (layout.verdict == JpsVerdict::kSinglePicture) return Single(std::move(whole), StereoRefusal::kMarkedFlat);
  const int halved = layout.split == StereoSplit::kOverUnder ? whole->Height() : whole->Width();
  if (halved % 2 != 0) return Failed(StereoRefusal::kOddHalves);
  StereoPair pair = SplitJpsPicture(*whole, layout);
  if (!pair.first) return Failed(StereoRefusal::kUndecodableView);
  return {StereoStatus::kPair, std::move(pair)};
}

StereoLoad LoadStereoFile(const std::string& path, draw::COLORREF background) {
  FileBytes bytes;
  // Stereo files are JPEG streams walked from the front, capped like JPEG.
  if (!bytes.Map(path) || bytes.Span().size() > kMaxWalkedFileBytes) return Failed(StereoRefusal::kUnreadableFile);
  return LoadStereoBytes(bytes.Span(), path, background);
}

const char* StereoRefusalText(StereoRefusal refusal) {
  switch (refusal) {
    case StereoRefusal::kNone:
      return "";
    case StereoRefusal::kUnreadableFile:
      return "Stereo juftlik ochilmadi: faylni o'qib bo'lmadi yoki u juda katta.";
    case StereoRefusal::kNotJpeg:
    case StereoRefusal::kNoStereoContent:
      return "Stereo juftlik ochilmadi: bu fayl stereo fayl emas (MPO yoki JPS emas).";
    case StereoRefusal::kOneFullSizePicture:
      return "Stereo juftlik ochilmadi: faylda ikkita emas, bitta to'liq rasm bor.";
    case StereoRefusal::kMarkedFlat:
      return "Stereo juftlik ochilmadi: fayl oddiy (stereo bo'lmagan) rasm deb belgilangan.";
    case StereoRefusal::kBadIndex:
      return "Stereo juftlik ochilmadi: MPO faylining mundarijasi buzilgan.";
    case StereoRefusal::kUnsupportedLayout:
      return "Stereo juftlik ochilmadi: JPS faylining joylashuvi o'qilmaydi.";
    case StereoRefusal::kUndecodableView:
      return "Stereo juftlik ochilmadi: rasmlardan biri buzilgan, juda katta yoki xotira yetmadi.";
    case StereoRefusal::kOddHalves:
      return "Stereo juftlik ochilmadi: rasmni ikki teng yarmiga bo'lib bo'lmaydi.";
  }
  return "Stereo juftlik ochilmadi.";
}

StereoPair LoadSplitPicture(const std::string& path, StereoSplit split, draw::COLORREF background) {
  const OwnedBitmap picture(DecodePictureFile(path, background));
  if (!picture) return {};
  return SplitStereoPicture(*picture, split);
}

}  // namespace files
