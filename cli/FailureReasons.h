#pragma once
#include <string>

#include "files/SaveResult.h"

namespace cli {

// Why the composer's loader refused a picture file, in a few words: the
// loader itself only says no, so the file is looked at again here (what it
// is, whether it can be opened, what its name makes of it, how it begins).
std::string WhyPictureUnread(const std::string& path);

// The save error whose text a notice of the save command shows (after its
// caption line); kWriteFailed for a text none has.
files::SaveError SaveErrorOfNotice(const std::string& notice);

// Why a save wrote nothing.
std::string WhyNotSaved(files::SaveError error);

// The extensions the encoders take, for a message: ".bmp, .dib, ...".
std::string EncoderExtensions();

}  // namespace cli
