#pragma once
#include <cstddef>
#include <optional>
#include <string>

namespace files {

// The whole content of a small file the program keeps for itself (its
// settings, the remembered folder), read so that no file put in its place
// can stop the program: opened without blocking (a FIFO does not wait for a
// writer), only a regular file, and never more than maxBytes. Nothing when
// the file is missing, of another type, unreadable or larger than that.
std::optional<std::string> ReadSmallFile(const std::string& path, std::size_t maxBytes);

// Replaces the file with this content as a whole (never a half-written
// one), making its folder first. FALSE when it cannot be written.
bool WriteSmallFile(const std::string& path, const std::string& content);

}  // namespace files
