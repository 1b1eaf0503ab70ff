#pragma once
#include <string>

#include "files/LoadPicture.h"

namespace res {

// A picture file that a drop, the stereo-pair command or the command line
// could not open, and why.
struct FailedOpen {
  std::string path;
  files::LoadError error = files::LoadError::kNone;
  files::PictureSize size;  // for kTooLarge: the picture's size, when known
};

// The notice's paragraph for one file: the cause on one line, the file on
// the next.
std::string FailedOpenText(const FailedOpen& failed);

// The notice when the user chose or dropped neither one stereo file nor two
// pictures.
std::string WrongFileCountText(std::size_t count);

}  // namespace res
