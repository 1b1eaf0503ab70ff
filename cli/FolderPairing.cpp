#include "cli/FolderPairing.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "files/ExifCaptureTime.h"
#include "files/FileBytes.h"
#include "files/PairOrder.h"
#include "files/PictureReaders.h"
#include "files/StereoFile.h"

namespace cli {
namespace {

// Whether the name ends in the suffix of a stereo file's row (".mpo",
// ".jps").
bool NamedAsStereoFile(const std::string& name) {
  return std::ranges::any_of(files::PictureReaders(), [&name](const files::PictureReader& reader) {
    return reader.views != nullptr && files::NameEndsWithSuffixOf(name, reader);
  });
}

BatchPair Ordered(const std::string& a, const std::string& b) {
  const std::array<std::string, 2> order = files::OrderPicturePair(a, b);
  return {order[0], order[1]};
}

}  // namespace

FolderPairing PairFolderFiles(std::vector<FolderFile> files) {
  std::sort(files.begin(), files.end(), [](const FolderFile& a, const FolderFile& b) { return a.path < b.path; });
  FolderPairing result;
  std::vector<bool> used(files.size(), false);
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (files[i].stereo) {
      result.pairs.push_back({files[i].path, {}});
      used[i] = true;
    }
  }
  // Name markers first: they say which is which. A pair named so whose one
  // file cannot be read is still a pair, which fails for that file.
  for (std::size_t i = 0; i < files.size(); ++i) {
    for (std::size_t j = i + 1; j < files.size() && !used[i]; ++j) {
      if (used[j] || !files::DifferOnlyByPairMarker(files[i].path, files[j].path)) continue;
      result.pairs.push_back(Ordered(files[i].path, files[j].path));
      used[i] = used[j] = true;
    }
  }
  // Then capture times, in time order.
  std::vector<std::size_t> timed;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (!used[i] && files[i].readable && files[i].capturedMicroseconds) timed.push_back(i);
  }
  std::stable_sort(timed.begin(), timed.end(), [&](std::size_t a, std::size_t b) {
    return *files[a].capturedMicroseconds < *files[b].capturedMicroseconds;
  });
  for (std::size_t k = 0; k + 1 < timed.size(); ++k) {
    const FolderFile& a = files[timed[k]];
    const FolderFile& b = files[timed[k + 1]];
    if (*b.capturedMicroseconds - *a.capturedMicroseconds > kCaptureTimePairingMicroseconds) continue;
    result.pairs.push_back(Ordered(a.path, b.path));
    used[timed[k]] = used[timed[k + 1]] = true;
    ++k;
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (used[i]) continue;
    result.leftOver.push_back(
        {files[i].path, files[i].readable ? LeftOverFile::Why::kUnpaired : LeftOverFile::Why::kUnreadable});
  }
  std::sort(result.pairs.begin(), result.pairs.end(),
            [](const BatchPair& a, const BatchPair& b) { return a.first < b.first; });
  std::sort(result.leftOver.begin(), result.leftOver.end(),
            [](const LeftOverFile& a, const LeftOverFile& b) { return a.path < b.path; });
  return result;
}

std::vector<FolderFile> ScanFolder(const std::string& folder, std::string& error) {
  namespace fs = std::filesystem;
  std::vector<FolderFile> files;
  std::error_code code;
  fs::directory_iterator it(folder, code);
  if (code) {
    error = code.message();
    return files;
  }
  // Every step is checked: one entry the system cannot describe (a
  // symbolic link in a loop, a name too long for it) is that entry's
  // failure, not the whole folder's.
  for (; it != fs::directory_iterator(); it.increment(code)) {
    if (code) break;
    const fs::directory_entry& entry = *it;
    const std::string name = entry.path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    const std::string path = entry.path().string();
    const bool namedStereo = NamedAsStereoFile(name);
    const bool nameTaken = namedStereo || files::ReaderForName(path, files::ReaderScope::kEveryReader) != nullptr;
    FolderFile file;
    file.path = path;
    files::FileBytes bytes;
    std::error_code typeCode;
    if (!entry.is_regular_file(typeCode) || !bytes.Map(path)) {
      if (nameTaken) files.push_back({path, namedStereo, false, std::nullopt});
      continue;
    }
    // A file named as a stereo file stays one, so that a damaged one is
    // reported for what it is rather than read as a flat picture.
    file.stereo = namedStereo || files::IsStereoFile(bytes.Span(), path);
    // Names no reader takes are some other file, unless they hold a pair.
    if (!nameTaken && !file.stereo) continue;
    file.readable = file.stereo || files::ReaderForContent(bytes.Span(), files::ReaderScope::kEveryReader) != nullptr;
    file.capturedMicroseconds = files::CaptureMicroseconds(bytes.Span());
    files.push_back(std::move(file));
  }
  if (code) {
    error = code.message();
    files.clear();
  }
  return files;
}

}  // namespace cli
