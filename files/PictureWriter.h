#pragma once
#include <string>

#include "draw/Bitmap.h"
#include "files/SaveResult.h"

namespace files {

// Writes the picture as an opaque RGB image to the path with the encoder
// that the path's extension chooses (ChooseEncoder). Nothing is written
// to a name CheckSaveName refuses; a failed write leaves whatever file
// was at the path untouched. The picture is only read.
SaveResult WritePictureFile(draw::HBITMAP image, const std::string& path);

}  // namespace files
