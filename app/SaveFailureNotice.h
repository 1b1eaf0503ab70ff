#pragma once
#include "app/WindowServices.h"
#include "files/SaveResult.h"

namespace app {

// The notice of a save that wrote nothing (the 3D picture's or an
// export's): the words of its error and, for a failed write, the cause the
// system gave, behind the details.
void ShowSaveFailure(WindowServices& services, const files::SaveResult& result);

}  // namespace app
