#pragma once
#include <string>

#include "app/WindowServices.h"
#include "res/DialogFilters.h"
#include "files/PictureEncoders.h"

namespace app {

// Both dialogs show the one filter the reader table gives. Open: no
// default extension. Save: a bare name becomes a JPEG file, and an
// existing file is replaced without a question. Each starts in startFolder
// ("" for the toolkit's choice).
inline FileDialogRequest OpenPictureRequest(const std::string& startFolder = {}) {
  FileDialogRequest request;
  request.save = false;
  request.filter = res::PictureDialogFilter();
  request.startFolder = startFolder;
  return request;
}

inline FileDialogRequest SavePictureRequest(const std::string& startFolder = {}) {
  FileDialogRequest request;
  request.save = true;
  request.filter = res::PictureDialogFilter();
  request.defaultExtension = files::kDefaultPictureExtension;
  request.promptOverwrite = false;
  request.startFolder = startFolder;
  return request;
}

// One stereo file or the two pictures of a pair.
inline FileDialogRequest OpenStereoPairRequest(const std::string& startFolder = {}) {
  FileDialogRequest request = OpenPictureRequest(startFolder);
  request.filter = res::StereoPairDialogFilter();
  request.multiple = true;
  return request;
}

}  // namespace app
