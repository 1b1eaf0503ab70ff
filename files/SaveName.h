#pragma once
#include <string>
#include <string_view>

#include "files/PictureEncoders.h"
#include "files/SaveResult.h"

namespace files {

// Whether the name's last component is empty, "." or ".." ("", "out/",
// "out/."): such a name can only mean a folder, and no save goes to it.
bool NamesAFolder(std::string_view name);

// Whether a save may go to the name: kNotAFile when it names a folder;
// kNoEncoder when no encoder takes its extension; kNone otherwise.
// WritePictureFile checks it; a caller that gives bare names a default
// extension must check the result of WithDefaultExtension, never a name it
// made by appending one itself.
SaveError CheckSaveName(const std::string& name);

// The name with "." and the extension appended when its last component has
// no extension, as a save dialog does. A name whose last component is
// empty comes back as it is: appended to "out/", the extension would make
// the hidden file "out/.jpg" instead of the refusal the folder deserves.
std::string WithDefaultExtension(const std::string& name, std::string_view extension = kDefaultPictureExtension);

}  // namespace files
