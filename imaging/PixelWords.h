#pragma once
#include <cstdint>
#include <cstring>

#include "imaging/Pixel32.h"

namespace imaging {

// A pixel read or written as one 32-bit word (blue in the low byte), which
// lets the per-pixel loops work on whole words.
inline std::uint32_t LoadWord(const Pixel32* p) {
  std::uint32_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}
inline void StoreWord(Pixel32* p, std::uint32_t w) { std::memcpy(static_cast<void*>(p), &w, sizeof w); }

}  // namespace imaging
