#pragma once
#include <cstddef>
#include <optional>
#include <string>

namespace files {

// The longest path a settings file holds (the system's PATH_MAX).
constexpr std::size_t kLongestPathBytes = 4096;

// The whole content of a small file the program reads at start (a
// remembered folder, settings): nothing when the path names no regular
// file (a FIFO, a device such as /dev/zero, a folder; a symbolic link
// counts as what it points to), when the file cannot be opened or read,
// or when it holds more than maxBytes. The open never blocks and nothing
// beyond maxBytes + 1 bytes is ever read, so no such file can stall the
// start or fill the memory.
std::optional<std::string> ReadSmallRegularFile(const std::string& path, std::size_t maxBytes);

// Replaces such a file with this content as a whole (never a half-written
// one), making its folder first. FALSE when it cannot be written.
bool WriteSmallFile(const std::string& path, const std::string& content);

}  // namespace files
