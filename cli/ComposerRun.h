#pragma once
#include <string>

#include "cli/CliOptions.h"
#include "cli/ProgressLine.h"

namespace cli {

// Makes OUTPUT from the pair: the two pictures loaded at the same time, the
// alignment the options give, then the pane, the whole 3D picture or the
// marked rectangle, composed as the window composes them. Returns "" when
// OUTPUT was written, otherwise a one-line reason naming the file; nothing
// is written then. Loading and saving show on `progress`. May throw
// std::bad_alloc. Without OUTPUT (a report alone) only the report is
// written.
std::string RunComposer(const CliOptions& options, ProgressLine& progress);

// The name a save writes for OUTPUT: a name without an extension gets the
// save dialog's default one, ".jpg".
std::string SavedName(const std::string& output);

}  // namespace cli
