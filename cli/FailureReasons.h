#pragma once
#include <string>

#include "files/SaveResult.h"
#include "files/StereoFile.h"

namespace cli {

// Why the composer's loader refused a picture file, in a few words: the
// loader itself only says no, so the file is looked at again here (what it
// is, whether it can be opened, what its name makes of it, how it begins).
std::string WhyPictureUnread(const std::string& path);

// Why a stereo file gave no pair, as the stereo reader's refusal says.
std::string WhyStereoUnread(const std::string& path, const files::StereoLoad& load);

// Why a save wrote nothing.
std::string WhyNotSaved(files::SaveError error);

// The extensions the encoders take, for a message: ".bmp, .dib, ...".
std::string EncoderExtensions();

}  // namespace cli
