#pragma once
#include <cstdint>

namespace draw {

// 0x00BBGGRR: red in the low byte. -1 (all bits set) stands for "no colour"
// where a colour may be absent.
using COLORREF = std::uint32_t;

constexpr COLORREF kNoColor = 0xFFFFFFFFu;

constexpr COLORREF MakeColor(unsigned red, unsigned green, unsigned blue) {
  return (red & 0xFFu) | ((green & 0xFFu) << 8) | ((blue & 0xFFu) << 16);
}
constexpr unsigned RedOf(COLORREF c) { return c & 0xFFu; }
constexpr unsigned GreenOf(COLORREF c) { return (c >> 8) & 0xFFu; }
constexpr unsigned BlueOf(COLORREF c) { return (c >> 16) & 0xFFu; }

// The program's dialog-face colour. It is fixed rather than read from the
// desktop theme, so that the corners a turn adds to a saved picture never
// depend on the desktop, and the window and the command line agree.
constexpr COLORREF kDialogFaceColor = 0xF0F0F0;

// A pixel word as the drawing layer stores it: bytes blue, green, red,
// fourth byte (0xXXRRGGBB read as a little-endian 32-bit word).
constexpr std::uint32_t PixelWordOf(COLORREF c) {
  return (BlueOf(c)) | (GreenOf(c) << 8) | (RedOf(c) << 16);
}
constexpr COLORREF ColorOfPixelWord(std::uint32_t w) {
  return MakeColor((w >> 16) & 0xFFu, (w >> 8) & 0xFFu, w & 0xFFu);
}

}  // namespace draw
