#pragma once
#include "files/StereoFile.h"

namespace res {

// One sentence for the user saying why a stereo file gave no pair ("" for
// a pair).
const char* StereoRefusalText(files::StereoRefusal refusal);

}  // namespace res
