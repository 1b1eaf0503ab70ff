#pragma once
#include <string>

#include "files/SaveResult.h"

namespace app {

// What the system gave as the cause of a failed write, in the interface's
// language, for the details of the save's notice; "" when the save did not
// fail in its write.
std::string SaveFailureDetails(const files::SaveResult& result);

}  // namespace app
