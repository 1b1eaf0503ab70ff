#pragma once

namespace imaging {

// Whether the hand-vectorised loops for 256-bit vectors (AVX2) may run: the
// processor has them and they have not been turned off. They give the same
// pixels as the portable loops; tests turn them off to hold both against
// the same definitions.
bool WideVectorsUsable();
void AllowWideVectors(bool allowed);

}  // namespace imaging
