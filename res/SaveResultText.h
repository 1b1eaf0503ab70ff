#pragma once
#include <string>

#include "files/SaveResult.h"

// How the interface words a save's result: files/ says what happened, these
// say it to the user.
namespace res {

// A short sentence saying that the picture was not saved and why ("" for
// kNone).
const char* SaveErrorText(files::SaveError error);

// What the system gave as the cause of a failed write, for the details of
// the save's notice; "" when the save did not fail in its write.
std::string SaveFailureDetails(const files::SaveResult& result);

}  // namespace res
