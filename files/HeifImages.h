#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "draw/Bitmap.h"
#include "draw/Color.h"
#include "files/ByteSpan.h"
#include "files/DeclaredSize.h"
#include "files/DecodedPicture.h"

struct heif_context;
struct heif_image_handle;

namespace files {

// The colour a HEIF picture's numbers are in, as its 'colr' properties say:
// an ICC profile ('prof' or 'rICC'), code points ('nclx'), both, or
// neither (then sRGB is meant). Handed on as the file stores it.
struct HeifColourProfile {
  std::vector<std::uint8_t> icc;
  bool hasNclx = false;
  std::uint16_t primaries = 2;  // code points as ITU-T H.273 numbers them; 2: unspecified
  std::uint16_t transfer = 2;
  std::uint16_t matrix = 2;
  bool fullRange = true;
};

// The pictures of a HEIF file, read by libheif over bytes that outlive it.
// Opening parses the boxes only; nothing is decoded until asked. One
// instance is used by one thread at a time: libheif reads the bytes through
// a position of its own, so two pictures are decoded at once from two
// instances over the same bytes.
class HeifImages {
 public:
  explicit HeifImages(ByteSpan file);
  ~HeifImages();
  HeifImages(const HeifImages&) = delete;
  HeifImages& operator=(const HeifImages&) = delete;

  bool Opened() const { return context_ != nullptr; }
  // The file's primary picture's item id; 0 when there is none.
  std::uint32_t PrimaryId() const;
  bool IsTopLevelImage(std::uint32_t id) const;
  // The size the picture will have once decoded, the file's rotation
  // applied: from its 'ispe' and transformation properties, nothing decoded.
  std::optional<PictureSize> Size(std::uint32_t id) const;
  // The picture decoded with libheif's rotation, mirror and crop applied,
  // straight RGBA; nullptr for no such picture, one over the size limits,
  // damaged data or no memory.
  DecodedPicturePtr DecodeRgba(std::uint32_t id) const;
  // The same drawn over the background into a new bitmap.
  draw::OwnedBitmap DecodeOver(std::uint32_t id, draw::COLORREF background) const;
  // The colour the picture's file states; empty for no such picture.
  HeifColourProfile ColourProfile(std::uint32_t id) const;

 private:
  struct HandleRelease {
    void operator()(heif_image_handle* handle) const;
  };
  using Handle = std::unique_ptr<heif_image_handle, HandleRelease>;
  Handle HandleOf(std::uint32_t id) const;

  heif_context* context_ = nullptr;
};

}  // namespace files
