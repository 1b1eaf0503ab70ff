#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "draw/Bitmap.h"
#include "files/PictureEncoders.h"
#include "files/SaveResult.h"

namespace files {

// Writes the picture as an opaque RGB image to the path with the encoder
// that the path's extension chooses (ChooseEncoder). Nothing is written
// to a name CheckSaveName refuses; a failed write leaves whatever file
// was at the path untouched. The picture is only read. The metadata goes
// into the file types that hold it.
SaveResult WritePictureFile(draw::HBITMAP image, const std::string& path, const PictureMetadata& metadata = {});

// Commit or nothing for any writer of a file's content: `write` fills the
// descriptor of a new file at the path, which takes the target's place only
// when it and the commit succeed. A failed write carries the system's cause.
// No name checks: the caller makes them.
SaveResult WriteAtomically(const std::string& path, const std::function<EncodeStatus(int fd)>& write);

// A text (a report) written so, whole or not at all.
SaveResult WriteTextAtomically(const std::string& path, std::string_view text);

}  // namespace files
