#pragma once
#include <utility>
#include <vector>

#include "imaging/Pixel32.h"

namespace imaging {

// A pixel filter: says how large its output is for an input size, then turns
// a source array into a destination array (each packed at its own width).
// Pixels it does not write keep what the chain put there (the fill colour).
class CPixelFilter {
 public:
  explicit CPixelFilter(int option = 0) : m_option(option) {}
  virtual ~CPixelFilter() = default;

  // Must depend only on the filter's parameters and the input size.
  virtual std::pair<int, int> GetOutputSize(int width, int height) const;
  // The base copies destWidth*destHeight pixels unchanged.
  virtual bool Process(const Pixel32* source, int sourceWidth, int sourceHeight, Pixel32* dest,
                       int destWidth, int destHeight);
  // Whether Process writes every one of its destWidth*destHeight pixels, so
  // that the chain can leave out the pre-fill those pixels would get: the
  // array ends up the same either way. The base answers no, as a subclass
  // may leave pixels to the fill.
  virtual bool WritesEveryPixel() const { return false; }
  // Whether Process neither reads the destination nor writes beyond its
  // destWidth*destHeight pixels. Run alone, such a filter cannot tell
  // whether the pixels beyond its output were pre-filled, so the chain
  // leaves them be (the arrays' contents are of no use after a run).
  virtual bool KeepsToItsOutput() const { return false; }

  int m_option;
};

// The ordered, non-owning list of filters a chain runs.
class FilterList {
 public:
  void Append(CPixelFilter* filter) { filters_.push_back(filter); }
  int GetCount() const { return static_cast<int>(filters_.size()); }
  CPixelFilter* GetAt(int index) const { return filters_[static_cast<std::size_t>(index)]; }

 private:
  std::vector<CPixelFilter*> filters_;
};

}  // namespace imaging
