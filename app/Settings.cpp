/*
 * Keeps the settings as text. FormatSettings writes a fixed first line, then one "key value" line
 * for each value present. ParseSettings rejects text with any other first line, splits the rest
 * into key and value, and hands each pair to Apply, which keeps only values that parse and lie in
 * range. SettingsFile ties the two to a path in the user's configuration folder: Read falls back
 * to default settings on any failure, and Write reports any failure, running out of memory
 * included, as false.
 */
#include "app/Settings.h"

#include <charconv>
#include <vector>

#include "app/ConfigFolder.h"
#include "files/PictureLimits.h"
#include "files/SmallRegularFile.h"

namespace app {
namespace {

// Written first and required first on reading: any other first line makes the whole text
// unreadable as settings.
constexpr std::string_view kFirstLine = "tavrin-settings 1";

// Each separator adds one part, so an empty text gives one empty part, and "a\nb\n" gives "a", "b"
// and "".
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

// The whole word must be a decimal int. "12x", "", "+3" or a value beyond int's range give
// nothing; "-3" is accepted.
std::optional<int> Number(std::string_view word) {
  int value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc() || end != word.data() + word.size() || word.empty()) return std::nullopt;
  return value;
}

// Sizes beyond this are no window of any screen.
constexpr int kLargestCoordinate = 1 << 20;

// Read as left, top, width, height: "10 20 300 200" gives the rectangle from (10, 20) to (310,
// 220). Bounding each number to 2^20 keeps the sums within int, and width and height must be
// positive.
std::optional<draw::Rect> WindowOf(std::string_view value) {
  const std::vector<std::string_view> words = Split(value, ' ');
  if (words.size() != 4) return std::nullopt;
  int numbers[4];
  for (int i = 0; i < 4; ++i) {
    const std::optional<int> n = Number(words[i]);
    if (!n || *n < -kLargestCoordinate || *n > kLargestCoordinate) return std::nullopt;
    numbers[i] = *n;
  }
  if (numbers[2] <= 0 || numbers[3] <= 0) return std::nullopt;
  return draw::Rect{numbers[0], numbers[1], numbers[0] + numbers[2], numbers[1] + numbers[3]};
}

std::optional<bool> SwitchOf(std::string_view value) {
  if (value == "1") return true;
  if (value == "0") return false;
  return std::nullopt;
}

// A damaged window or switch value sets that setting to absent, so a later damaged line undoes an
// earlier good one; an unknown key changes nothing.
void Apply(Settings& settings, std::string_view key, std::string_view value, std::vector<RecentPair>& recent) {
  if (key == "window") {
    settings.window = WindowOf(value);
  } else if (key == "colour-mode") {
    settings.colourMode = compose::AnaglyphModeOfWord(value);
  } else if (key == "loupe-zoom") {
    const std::optional<int> zoom = Number(value);
    // An empty optional compares unequal to every int, so a non-number is passed over as well.
    if (zoom == 1 || zoom == 2 || zoom == 4) settings.loupeZoom = zoom;
  } else if (key == "max-pixels") {
    // Read as 64 bits so that counts beyond int fit, with the same whole-word rule as Number.
    std::int64_t pixels = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), pixels);
    if (error == std::errc() && end == value.data() + value.size() && pixels >= 1 &&
        pixels <= files::kLargestPixelLimit) {
      settings.maxPixels = pixels;
    }
  } else if (key == "crop-common") {
    settings.cropCommon = SwitchOf(value);
  } else if (key == "strip-metadata") {
    settings.stripMetadata = SwitchOf(value);
  } else if (key == "depth-markers") {
    settings.depthMarkers = SwitchOf(value);
  } else if (key == "save-frame") {
    settings.saveFrame = SwitchOf(value);
  } else if (key == "recent") {
    // A line without a tab gives a pair of one path.
    RecentPair pair;
    for (std::string_view path : Split(value, '\t')) pair.emplace_back(path);
    recent.push_back(std::move(pair));
  }
}

}  // namespace

std::string FormatSettings(const Settings& s) {
  std::string text(kFirstLine);
  text += '\n';
  if (s.window) {
    const draw::Rect& w = *s.window;
    // Width and height are written rather than right and bottom, the form WindowOf reads back.
    text += "window " + std::to_string(w.left) + ' ' + std::to_string(w.top) + ' ' + std::to_string(w.Width()) + ' ' +
            std::to_string(w.Height()) + '\n';
  }
  if (s.colourMode) text += "colour-mode " + std::string(compose::NamesOf(*s.colourMode).word) + '\n';
  if (s.loupeZoom) text += "loupe-zoom " + std::to_string(*s.loupeZoom) + '\n';
  if (s.maxPixels) text += "max-pixels " + std::to_string(*s.maxPixels) + '\n';
  if (s.cropCommon) text += std::string("crop-common ") + (*s.cropCommon ? "1" : "0") + '\n';
  if (s.stripMetadata) text += std::string("strip-metadata ") + (*s.stripMetadata ? "1" : "0") + '\n';
  if (s.depthMarkers) text += std::string("depth-markers ") + (*s.depthMarkers ? "1" : "0") + '\n';
  if (s.saveFrame) text += std::string("save-frame ") + (*s.saveFrame ? "1" : "0") + '\n';
  for (const RecentPair& pair : s.recentPairs.Entries()) {
    // Every entry is taken to hold at least one path; the second is written only when there are
    // exactly two.
    text += "recent " + pair.front();
    if (pair.size() == 2) text += '\t' + pair.back();
    text += '\n';
  }
  return text;
}

std::optional<Settings> ParseSettings(std::string_view text) {
  std::vector<std::string_view> lines = Split(text, '\n');
  if (lines.empty() || lines.front() != kFirstLine) return std::nullopt;
  Settings settings;
  std::vector<RecentPair> recent;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    // The key ends at the first space, so the value itself may hold spaces; a line without a
    // space, such as the empty one a final newline leaves, is skipped.
    const std::size_t space = lines[i].find(' ');
    if (space == std::string_view::npos) continue;
    Apply(settings, lines[i].substr(0, space), lines[i].substr(space + 1), recent);
  }
  // Added oldest first, so the file's first entry stays first; entries
  // that cannot be listed drop out on the way.
  for (auto pair = recent.rbegin(); pair != recent.rend(); ++pair) settings.recentPairs.Add(*pair);
  return settings;
}

std::optional<SettingsFile> SettingsFile::FromEnvironment() {
  const std::optional<std::string> folder = UserConfigFolder();
  // Without a configuration folder there is no settings file at all.
  if (!folder) return std::nullopt;
  return SettingsFile(*folder + "/tavrin/settings");
}

Settings SettingsFile::Read() const {
  const std::optional<std::string> text = files::ReadSmallRegularFile(path_, kMaxBytes);
  // A file that is missing or cannot be read within kMaxBytes gives the defaults, as does one
  // ParseSettings rejects.
  if (!text) return {};
  std::optional<Settings> settings = ParseSettings(*text);
  return settings ? std::move(*settings) : Settings{};
}

bool SettingsFile::Write(const Settings& settings) const {
  try {
    // Formatting allocates, so bad_alloc is turned into an ordinary false.
    return files::WriteSmallFile(path_, FormatSettings(settings));
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace app
