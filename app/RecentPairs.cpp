/*
 * Add checks each path, removes any equal entry, puts the pair first and trims to kMax. Equality
 * compares whole path vectors, so the same two paths in swapped order are distinct entries.
 */
#include "app/RecentPairs.h"

#include <algorithm>

namespace app {

bool RecentPairs::Listable(const std::string& path) {
  return !path.empty() && path.front() == '/' && path.find_first_of("\t\n\r") == std::string::npos;
}

void RecentPairs::Add(const RecentPair& pair) {
  if (pair.empty() || pair.size() > 2 || !std::all_of(pair.begin(), pair.end(), Listable)) return;
  Remove(pair);
  entries_.insert(entries_.begin(), pair);
  if (entries_.size() > kMax) entries_.resize(kMax);
}

void RecentPairs::Remove(const RecentPair& pair) { std::erase(entries_, pair); }

}  // namespace app
