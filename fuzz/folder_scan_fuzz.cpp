// The batch's look at a folder on arbitrary entries: files of any bytes
// under names of every kind (left/right markers, stereo suffixes, none),
// folders, links in a loop and links to nothing. Every entry a reader's
// name takes (or whose content is a stereo file) must come out exactly
// once, in a pair or left over; nothing may end the scan.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>

#include "cli/FolderPairing.h"

namespace fs = std::filesystem;

namespace {

const char* const kStems[] = {"a", "b", "DSC001", "x.y", "long-name-of-a-picture"};
const char* const kMarkers[] = {"", "_L", "_R", "-left", "-right"};
const char* const kSuffixes[] = {".jpg", ".png", ".tif", ".webp", ".mpo", ".jps", ".bmp", ".txt", ""};
enum class Entry { kFile, kFolder, kLoop, kDangling };

template <typename T, std::size_t N>
const T& Pick(const T (&list)[N], std::uint8_t byte) {
  return list[byte % N];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fs::path folder = [] {
    const fs::path made = fs::temp_directory_path() / ("tavrin-scan-fuzz-" + std::to_string(getpid()));
    fs::create_directories(made);
    return made;
  }();
  std::error_code code;
  for (const fs::directory_entry& old : fs::directory_iterator(folder, code)) fs::remove_all(old.path(), code);

  // Each entry: four bytes of name and kind, a length byte, then content.
  std::size_t at = 0;
  for (int n = 0; n < 12 && at + 5 <= size; ++n) {
    const std::string name = std::string(Pick(kStems, data[at])) + Pick(kMarkers, data[at + 1]) +
                             Pick(kSuffixes, data[at + 2]);
    const Entry kind = static_cast<Entry>(data[at + 3] % 4);
    const std::size_t length = std::min<std::size_t>(data[at + 4] * 64, size - at - 5);
    const fs::path path = folder / name;
    at += 5;
    if (fs::symlink_status(path, code).type() != fs::file_type::not_found) continue;
    switch (kind) {
      case Entry::kFile:
        if (FILE* f = std::fopen(path.c_str(), "wb")) {
          std::fwrite(data + at, 1, length, f);
          std::fclose(f);
        }
        break;
      case Entry::kFolder:
        fs::create_directory(path, code);
        break;
      case Entry::kLoop:
        fs::create_symlink(name, path, code);
        break;
      case Entry::kDangling:
        fs::create_symlink("nothing-here", path, code);
        break;
    }
    at += length;
  }

  std::string error;
  const std::vector<cli::FolderFile> files = cli::ScanFolder(folder.string(), error);
  if (!error.empty()) std::abort();
  std::map<std::string, int> seen;
  for (const cli::FolderFile& file : files) seen[file.path] = 0;
  const cli::FolderPairing pairing = cli::PairFolderFiles(files);
  for (const cli::BatchPair& pair : pairing.pairs) {
    ++seen.at(pair.first);
    if (!pair.IsStereoFile()) ++seen.at(pair.second);
  }
  for (const cli::LeftOverFile& file : pairing.leftOver) ++seen.at(file.path);
  for (const auto& [path, times] : seen) {
    if (times != 1) std::abort();
  }
  return 0;
}
