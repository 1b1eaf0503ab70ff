#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/RecentPairs.h"
#include "compose/AnaglyphMode.h"
#include "draw/Rect.h"

namespace app {

// What the window keeps between runs. A value the file did not hold (or
// held damaged) is absent, and the window keeps its own default.
struct Settings {
  // The window's normal (not maximised) place and size, in the desktop's
  // coordinates: what un-maximising gives.
  std::optional<draw::Rect> window;
  std::optional<compose::AnaglyphMode> colourMode;
  std::optional<int> loupeZoom;  // 1, 2 or 4
  // The most pixels a picture may have (1 to kLargestPixelLimit); the
  // window's counterpart of tavrin-cli --max-pixels.
  std::optional<std::int64_t> maxPixels;
  // "Umumiy qismini saqlash": saves keep only what both eyes see.
  std::optional<bool> cropCommon;
  // "Joylashuv va ma'lumotlarsiz saqlash": saves write no Exif.
  std::optional<bool> stripMetadata;
  // The depth markers' switch on the composite pane.
  std::optional<bool> depthMarkers;
  // "Saqlanadigan chegara": the saved frame's outline on the pane.
  std::optional<bool> saveFrame;
  RecentPairs recentPairs;
};

// The settings as the file holds them: a first line naming the format,
// then one "key value" line each; a recent pair's two paths are separated
// by a tab.
std::string FormatSettings(const Settings& settings);
// Nothing when the text is not a settings file at all; a line that is
// damaged, or a key not known, is passed over and the rest is kept.
std::optional<Settings> ParseSettings(std::string_view text);

// The settings file in the user's configuration folder
// ($XDG_CONFIG_HOME/tavrin/settings, or ~/.config/...), beside the
// remembered folder's.
class SettingsFile {
 public:
  // Larger than any file this program writes (eight pairs of long paths).
  static constexpr std::size_t kMaxBytes = 96 * 1024;

  explicit SettingsFile(std::string path) : path_(std::move(path)) {}
  static std::optional<SettingsFile> FromEnvironment();

  // The settings kept; the defaults (all absent) when the file is missing,
  // unreadable, of another type, too large or damaged.
  Settings Read() const;
  // Replaces the file as a whole; FALSE when it cannot be written (keeping
  // settings is a convenience, so the caller carries on).
  bool Write(const Settings& settings) const;

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace app
