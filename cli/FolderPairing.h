#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cli {

// What the batch knows of one file of the input folder before reading it.
struct FolderFile {
  std::string path;
  bool stereo = false;    // a stereo file (both views in one file)
  bool readable = true;   // a regular file whose content a reader recognises
  std::optional<std::int64_t> capturedMicroseconds;  // Exif capture time
};

// One unit of work: a stereo file (second empty) or two pictures, first
// the left eye's.
struct BatchPair {
  std::string first;
  std::string second;
  bool IsStereoFile() const { return second.empty(); }
};

// A file that gives no pair, and why.
struct LeftOverFile {
  std::string path;
  enum class Why { kUnpaired, kUnreadable } why = Why::kUnpaired;
};

struct FolderPairing {
  std::vector<BatchPair> pairs;  // in the order of their first file's name
  std::vector<LeftOverFile> leftOver;
};

// Two pictures taken at most this far apart are a pair, when no name
// marker pairs them.
constexpr std::int64_t kCaptureTimePairingMicroseconds = 2'000'000;

// Pairs a folder's files as the pair dialog does: each stereo file on its
// own; two pictures whose names differ only by a left/right marker,
// ordered by it; then, among the pictures left, two taken within
// kCaptureTimePairingMicroseconds of each other (in capture-time order,
// each with the nearest next one), ordered as the pair dialog orders two
// names. Two names a marker pairs are a pair even when one cannot be
// read (the pair then fails for it); unreadable files left alone and
// pictures left alone are left over.
FolderPairing PairFolderFiles(std::vector<FolderFile> files);

// The folder's files (not those whose name starts with "."), looked at:
// stereo or not, readable or not, when taken. Every reader the pair dialog
// has is asked. A file named as a stereo file is one. Files whose names no
// reader takes are not listed, unless their content is a stereo file; an
// entry that cannot be looked at (no regular file, a link in a loop) is
// listed unreadable. Empty with `error` set when the folder cannot be read.
std::vector<FolderFile> ScanFolder(const std::string& folder, std::string& error);

}  // namespace cli
