#pragma once
#include <string>
#include <string_view>

// How the stereo export's save dialog names the kinds of files/StereoExport.
namespace res {

// The dialog filter's description of the kind of that --export name; the
// name itself for a kind without words of its own.
std::string StereoExportLabel(std::string_view kindName);

// The save dialog's filter, in the program's own form
// ("Description (patterns)|pattern;pattern|...||"): one filter a kind, in
// the kinds' table order, the layouts offering every save extension.
std::string StereoExportDialogFilter();

}  // namespace res
