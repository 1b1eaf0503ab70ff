#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace app {

// One entry of "Oxirgi juftliklar": a stereo file (one path) or the first
// and the second picture (two paths, in their slots' order).
using RecentPair = std::vector<std::string>;

// The pairs opened last, the newest first, each once, at most kMax.
class RecentPairs {
 public:
  static constexpr std::size_t kMax = 8;

  // Puts the pair first (moving it there when it is already listed). An
  // entry of no path, of more than two, or of a path that could not be
  // written on one line of the settings file is not listed.
  void Add(const RecentPair& pair);
  void Remove(const RecentPair& pair);
  const std::vector<RecentPair>& Entries() const { return entries_; }

  // Whether a path can stand in the list (absolute, no line breaks or tabs).
  static bool Listable(const std::string& path);

 private:
  std::vector<RecentPair> entries_;
};

}  // namespace app
