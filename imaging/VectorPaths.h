#pragma once

namespace imaging {

// The hand-vectorised loops a processor can run: none, those for 256-bit
// vectors (AVX2) or also those for 512-bit vectors (AVX-512). They give the
// same pixels as the portable loops; tests lower the limit to hold every
// kind against the same definitions.
enum class VectorLoops { Portable = 0, Wide256 = 1, Wide512 = 2 };

// The widest kind the processor runs, within the limit.
VectorLoops UsableVectorLoops();
void LimitVectorLoops(VectorLoops widest);

}  // namespace imaging
