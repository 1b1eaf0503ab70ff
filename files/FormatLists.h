#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/PictureReaders.h"

namespace files {

// The formats as the interface lists them, made from the reader and
// encoder tables so that no list of formats is typed anywhere else.

// The patterns of the open and save dialogs' filter ("*.bmp", ...): every
// suffix of the readers offered in the dialogs, in lower case and sorted;
// with everyReader, of every reader, the stereo files' included (the
// dialog that opens a stereo pair).
std::vector<std::string> DialogPatterns(bool everyReader);

// The suffixes the scope's readers take by name, in lower case, in the
// order the name rule tries them: ".bmp", ".ico", ".jpg", ...
std::vector<std::string> ReadableSuffixes(ReaderScope scope = ReaderScope::kOpenCommands);

// How messages name the content kinds the scope's readers read, in the
// order they are recognised: "JPEG", "GIF", ...
std::vector<std::string> ReadableContentNames(ReaderScope scope = ReaderScope::kOpenCommands);

// Every extension an encoder takes, in lower case, in table order.
std::vector<std::string> EncoderExtensions();

// One extension per encoder (its first), in lower case: the default
// extension of a save first, then the others in alphabetical order.
std::vector<std::string> SaveExtensions();

// The items separated by ", ", the last two by lastSeparator instead
// (" or ", " yoki ", or ", " for none).
std::string ListInWords(std::span<const std::string> items, std::string_view lastSeparator);

}  // namespace files
