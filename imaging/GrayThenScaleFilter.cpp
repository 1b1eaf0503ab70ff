/*
 * Checks the factor and the pointers, then leaves the whole grey shrink to ShrinkGrey.
 */
#include "imaging/GrayThenScaleFilter.h"

#include "imaging/PixelRange.h"

namespace imaging {

bool CGrayThenScaleFilter::Process(const Pixel32* source, int sourceWidth, int sourceHeight, Pixel32* dest,
                                   int destWidth, int destHeight) {
  // Written negated so that a NaN factor, for which both comparisons are false, also fails.
  if (!(m_factor > 0 && m_factor < 1)) return false;
  if (PixelCountOf(destWidth, destHeight) != 0 && (source == nullptr || dest == nullptr)) return false;
  return ShrinkGrey(source, sourceWidth, sourceHeight, dest, destWidth, destHeight);
}

}  // namespace imaging
