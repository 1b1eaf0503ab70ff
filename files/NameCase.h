#pragma once
#include <string>
#include <string_view>

// File names and suffixes compared and listed without regard to case.
namespace files {

// The text with its letters in lower case.
std::string LowerCase(std::string_view text);

// Whether the two are the same but for the case of their ASCII letters.
bool SameIgnoringCase(std::string_view a, std::string_view b);

}  // namespace files
