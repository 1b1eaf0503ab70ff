#pragma once
#include "app/WindowServices.h"

namespace app {

// The one filter of the open and save dialogs, in the program's own form:
// a description, "|", its patterns, and "||" to end the list.
inline constexpr char kPictureFilter[] = "Images (*.bmp, *.gif, *.jpeg, *.jpg)|*.bmp;*.gif;*.jpeg;*.jpg||";

// Open: no default extension. Save: a bare name becomes a JPEG file, and an
// existing file is replaced without a question.
inline FileDialogRequest OpenPictureRequest() {
  FileDialogRequest request;
  request.save = false;
  request.filter = kPictureFilter;
  return request;
}

inline FileDialogRequest SavePictureRequest() {
  FileDialogRequest request;
  request.save = true;
  request.filter = kPictureFilter;
  request.defaultExtension = "jpg";
  request.promptOverwrite = false;
  return request;
}

}  // namespace app
