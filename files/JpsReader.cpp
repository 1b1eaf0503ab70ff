/*
 * Reads the APP3 stereo descriptor of a JPEG file and splits the decoded picture into two views as
 * it says. ReadJpsLayout turns the descriptor's 32-bit word into a JpsLayout; without a
 * descriptor, the struct's defaults stand. SplitJpsPicture then cuts the picture with
 * SplitStereoPicture, swaps the views when the right one comes first, and stretches halved views
 * back to full size.
 */
#include "files/JpsReader.h"

#include "files/JpegSegments.h"
#include "files/PictureLimits.h"

namespace files {
namespace {

constexpr std::string_view kSignature = "_JPSJPS_";

// The descriptor is one big-endian 32-bit word: media type in the low byte,
// the layout above it, then the flags.
constexpr std::uint32_t kStereoMedia = 0x01;
// Layout codes taken from the word's second-lowest byte; interleaved rows are not split, so they
// end up refused.
enum Layout : std::uint32_t { kInterleaved = 1, kSideBySide = 2, kOverUnder = 3, kAnaglyph = 4 };
constexpr std::uint32_t kHalfHeightFlag = 0x01;
constexpr std::uint32_t kHalfWidthFlag = 0x02;
constexpr std::uint32_t kLeftFirstFlag = 0x04;

// The view with each pixel repeated across (wide) and/or down (tall); the
// view itself when neither.
OwnedBitmap Stretched(OwnedBitmap view, bool wide, bool tall) {
  // A null view passes through unchanged, so a failed split stays empty.
  if (!view || (!wide && !tall)) return view;
  const int w = view->Width(), h = view->Height();
  const int outW = wide ? 2 * w : w, outH = tall ? 2 * h : h;
  // The doubled size is checked against the limits before any allocation.
  if (!PictureSizeAllowed(outW, outH)) return nullptr;
  OwnedBitmap out(draw::CreateBitmap(outW, outH, draw::Fill::Undefined));
  std::uint32_t* dst = out ? out->MutablePixels() : nullptr;
  if (dst == nullptr) return nullptr;
  for (int y = 0; y < outH; ++y) {
    // Each source row and column is used twice. For example, with w = 3 and wide set, output x
    // from 0 to 5 reads source x 0, 0, 1, 1, 2, 2.
    const std::uint32_t* src = view->Row(tall ? y / 2 : y);
    std::uint32_t* row = dst + static_cast<std::size_t>(y) * outW;
    for (int x = 0; x < outW; ++x) row[x] = src[wide ? x / 2 : x];
  }
  return out;
}

}  // namespace

bool HasJpsDescriptor(ByteSpan jpeg) { return FindJpegSegment(jpeg, 0xE3, kSignature).body.size() != 0; }

JpsLayout ReadJpsLayout(ByteSpan jpeg) {
  JpsLayout layout;
  const ByteSpan body = FindJpegSegment(jpeg, 0xE3, kSignature).body;
  if (body.size() == 0) return layout;
  std::uint32_t length = 0, word = 0;
  const std::size_t at = kSignature.size();
  // After the signature come a 16-bit length and the 32-bit word; a length under 4 cannot cover
  // the word.
  if (!body.U16BE(at, length) || length < 4 || !body.U32BE(at + 2, word)) {
    layout.verdict = JpsVerdict::kRefused;
    return layout;
  }
  // For example, word 0x00040201 gives media 1 (stereo), arrangement 2 (side by side) and flags 4
  // (left first), so the layout is kSideBySide at full size.
  const std::uint32_t media = word & 0xFF;
  const std::uint32_t arrangement = (word >> 8) & 0xFF;
  const std::uint32_t flags = (word >> 16) & 0xFF;
  if (media != kStereoMedia || arrangement == kAnaglyph) {
    layout.verdict = JpsVerdict::kSinglePicture;
    return layout;
  }
  const bool leftFirst = (flags & kLeftFirstFlag) != 0;
  layout.halfWidth = (flags & kHalfWidthFlag) != 0;
  layout.halfHeight = (flags & kHalfHeightFlag) != 0;
  if (arrangement == kSideBySide) {
    // With the left view first the split is plain side by side; otherwise it is the cross-eyed
    // order.
    layout.split = leftFirst ? StereoSplit::kSideBySide : StereoSplit::kSideBySideCross;
  } else if (arrangement == kOverUnder) {
    layout.split = StereoSplit::kOverUnder;
    layout.rightOnTop = !leftFirst;
  } else {
    layout.verdict = JpsVerdict::kRefused;
  }
  return layout;
}

StereoPair SplitJpsPicture(const draw::Bitmap& picture, const JpsLayout& layout) {
  if (layout.verdict != JpsVerdict::kStereoPair) return {};
  StereoPair pair = SplitStereoPicture(picture, layout.split);
  // The views are swapped before stretching, so first is always the left view.
  if (layout.rightOnTop) std::swap(pair.first, pair.second);
  pair.first = Stretched(std::move(pair.first), layout.halfWidth, layout.halfHeight);
  pair.second = Stretched(std::move(pair.second), layout.halfWidth, layout.halfHeight);
  // If either view fails, both come back empty.
  if (!pair.first || !pair.second) return {};
  return pair;
}

}  // namespace files
