#pragma once
#include <span>
#include <string>
#include <string_view>

// The file dialogs' filters, in the program's own form
// ("Description (patterns)|pattern;pattern|...||"), worded here from the
// formats files/ lists.
namespace res {

// One filter: "Description (*.a, *.b)|*.a;*.b|".
std::string FilterEntry(std::string_view description, std::span<const std::string> patterns);

// The open and save dialogs' filter: the readers offered in the dialogs.
std::string PictureDialogFilter();

// The dialog that opens a stereo pair: every reader, the stereo files'
// included.
std::string StereoPairDialogFilter();

}  // namespace res
