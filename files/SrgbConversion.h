#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "files/ByteSpan.h"
#include "files/ColourProfile.h"
#include "files/SrgbTables.h"

namespace files {

// Where a reader's 4-byte pixels keep red: first (RGBA, the decoded
// picture's bytes) or third (BGRA, the drawing layer's words).
enum class PixelOrder { kRgba, kBgra };

// The one step that makes a reader's numbers sRGB: the pixels, just
// decoded, before anything else is done with them (orientation, drawing
// over the background, scaling), converted in place from the profile's
// colours to sRGB, the fourth byte kept, rows split over the cores.
// Nothing changes for an empty profile, one that is sRGB already, or one
// that cannot be used (damaged, or for inks or any colours but RGB and
// grey): the numbers are then kept as the file holds them, and the open
// goes on.
void ConvertToSrgb(const ColourProfile& profile, std::uint8_t* pixels, std::size_t count, PixelOrder order);

// What ConvertToSrgb applies for one profile (made once per profile and
// kept for the next picture with the same one). Profiles of three curves
// and a matrix, as cameras, phones and most editors embed, run on small
// tables; profiles of lookup tables run through lcms.
class SrgbTransform {
 public:
  // nullptr when the profile changes nothing or cannot be used.
  static std::shared_ptr<const SrgbTransform> Build(ByteSpan icc);
  ~SrgbTransform();
  SrgbTransform(const SrgbTransform&) = delete;
  SrgbTransform& operator=(const SrgbTransform&) = delete;

  // On this thread.
  void Apply(std::uint8_t* pixels, std::size_t count, PixelOrder order) const;
  // Whether Apply runs on the tables.
  bool OnTables() const { return lcms_ == nullptr; }

 private:
  SrgbTransform() = default;

  SrgbTables tables_;
  // lcms's transforms for the two orders; null for a profile on tables.
  void* lcms_ = nullptr;
  void* lcmsBgra_ = nullptr;
};

}  // namespace files
