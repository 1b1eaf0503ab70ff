#pragma once
#include <string>

#include "cli/CliOptions.h"
#include "draw/Rect.h"

namespace cli {

// Makes OUTPUT the way a user of the window would: a composer on headless
// window services is given the same presses (open both pictures with the
// file dialog answered by their paths, "Yaratish 3D suratni", the keypad's
// state, the check boxes, then "Saqlash 3Dsuratni" or the marking of a
// rectangle, the save dialog answered by OUTPUT). Returns "" when OUTPUT was
// written, otherwise a one-line reason naming the file; nothing is written
// then. May throw std::bad_alloc.
std::string RunComposer(const CliOptions& options);

// The client size whose layout gives the composite pane exactly `pane`
// (the pane is three quarters of the client's width and its height less
// one).
draw::Size ClientSizeForPane(draw::Size pane);

// The name a save writes for OUTPUT: a name without an extension gets the
// save dialog's default one, ".jpg".
std::string SavedName(const std::string& output);

}  // namespace cli
