/*
 * Turns a file's bytes into a thumbnail. ViewsOf reads the file as an MPO pair if its index
 * allows, else as side-by-side JPS, else as one JPEG, and always decodes at a scale near the asked
 * size. Two views go through a Composition rendered in full, while one view is used as it is.
 * Either result is then shrunk by Fitted. Refusals, failed decodes and bad_alloc all end in
 * nullptr.
 */
#include "thumbnail/StereoThumbnail.h"

#include <algorithm>
#include <future>
#include <new>
#include <system_error>

#include "compose/Composition.h"
#include "files/JpegDecoder.h"
#include "files/JpsReader.h"
#include "files/MpoReader.h"
#include "files/NameCase.h"
#include "files/PictureEncoders.h"
#include "imaging/ScaleFilter.h"

namespace thumbnail {
namespace {

draw::OwnedBitmap Decode(files::ByteSpan jpeg, int size) {
  return draw::OwnedBitmap(files::DecodeJpegBitmap(jpeg, size).bitmap);
}

// Both views at once, as the composer's reader decodes them.
files::StereoPair DecodeViews(files::ByteSpan file, const files::MpoLayout& mpo, int size) {
  // The lambda captures second and size by reference; other.get() runs before this function
  // returns, so both outlive the task.
  const files::ByteSpan second = file.Sub(mpo.second.offset, mpo.second.size);
  std::future<draw::OwnedBitmap> other;
  try {
    // When no thread can be started, std::async throws system_error and the future stays invalid.
    // The second view is then decoded on this thread below.
    other = std::async(std::launch::async, [&] { return Decode(second, size); });
  } catch (const std::system_error&) {
  }
  files::StereoPair pair;
  // The first view decodes here while the second decodes on the other thread.
  pair.first = Decode(file.Sub(mpo.first.offset, mpo.first.size), size);
  pair.second = other.valid() ? other.get() : Decode(second, size);
  return pair;
}

bool NamedJps(const std::string& name) { return files::SameIgnoringCase(files::ExtensionOf(name), ".jps"); }

// The views of the file, or its one picture in `first`.
files::StereoPair ViewsOf(files::ByteSpan file, const std::string& name, int size) {
  const files::MpoLayout mpo = files::ReadMpoLayout(file);
  // An empty pair makes StereoThumbnail return nullptr.
  if (mpo.verdict == files::MpoVerdict::kRefused) return {};
  if (mpo.verdict == files::MpoVerdict::kStereoPair) return DecodeViews(file, mpo, size);
  // The JPS route is taken only when there is no MPO index; either the descriptor or the .jps
  // extension is enough.
  if (mpo.verdict == files::MpoVerdict::kNoIndex && (files::HasJpsDescriptor(file) || NamedJps(name))) {
    const files::JpsLayout layout = files::ReadJpsLayout(file);
    if (layout.verdict == files::JpsVerdict::kRefused) return {};
    // The picture holds both views: twice the size asked along the split.
    draw::OwnedBitmap whole = Decode(file, layout.verdict == files::JpsVerdict::kStereoPair ? 2 * size : size);
    if (whole == nullptr) return {};
    // Cuts the decoded picture into the two views along the layout's split.
    if (layout.verdict == files::JpsVerdict::kStereoPair) return files::SplitJpsPicture(*whole, layout);
    // A JPS file marked flat gives its whole picture as the one view.
    files::StereoPair flat;
    flat.first = std::move(whole);
    return flat;
  }
  files::StereoPair single;
  // Any other verdict is decoded as a single plain JPEG.
  single.first = Decode(file, size);
  return single;
}

// The picture shrunk to fit within size x size, by the composer's own
// averaging shrink; itself when it fits.
draw::OwnedBitmap Fitted(draw::OwnedBitmap picture, int size) {
  // The longer side sets the factor, e.g. 1000x600 at size 256 shrinks by 0.256 to about 256x154.
  const int longer = std::max(picture->Width(), picture->Height());
  if (longer <= size) return picture;
  imaging::CScaleFilter shrink(static_cast<double>(size) / longer);
  const auto [width, height] = shrink.GetOutputSize(picture->Width(), picture->Height());
  // Clamping keeps each side within 1..size even if GetOutputSize rounds to zero or past size.
  draw::OwnedBitmap out(draw::CreateBitmap(std::clamp(width, 1, size), std::clamp(height, 1, size), draw::Fill::Zeroed));
  if (out == nullptr) return nullptr;
  const auto* source = reinterpret_cast<const imaging::Pixel32*>(picture->Pixels());
  auto* dest = reinterpret_cast<imaging::Pixel32*>(out->MutablePixels());
  if (!shrink.Shrink(source, picture->Width(), picture->Height(), dest, out->Width(), out->Height())) return nullptr;
  return out;
}

}  // namespace

draw::OwnedBitmap StereoThumbnail(files::ByteSpan file, const std::string& name, int size) {
  // Sizes outside 1..kMaxThumbnailSize are refused before anything is decoded.
  if (size < 1 || size > kMaxThumbnailSize) return nullptr;
  try {
    files::StereoPair views = ViewsOf(file, name, size);
    if (views.first == nullptr) return nullptr;
    // With only one view there is nothing to compose, so it is just fitted.
    if (views.second == nullptr) return Fitted(std::move(views.first), size);
    compose::Composition composition;
    composition.SetPicture(compose::Composition::kFirst, std::move(views.first));
    composition.SetPicture(compose::Composition::kSecond, std::move(views.second));
    draw::OwnedBitmap picture = composition.RenderFull();
    if (picture == nullptr) return nullptr;
    return Fitted(std::move(picture), size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace thumbnail
