#pragma once
#include "app/WindowServices.h"
#include "files/FormatLists.h"
#include "files/PictureEncoders.h"

namespace app {

// Both dialogs show the one filter the reader table gives. Open: no
// default extension. Save: a bare name becomes a JPEG file, and an
// existing file is replaced without a question.
inline FileDialogRequest OpenPictureRequest() {
  FileDialogRequest request;
  request.save = false;
  request.filter = files::PictureDialogFilter();
  return request;
}

inline FileDialogRequest SavePictureRequest() {
  FileDialogRequest request;
  request.save = true;
  request.filter = files::PictureDialogFilter();
  request.defaultExtension = files::kDefaultPictureExtension;
  request.promptOverwrite = false;
  return request;
}

}  // namespace app
