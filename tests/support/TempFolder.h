#pragma once
#include <string>
#include <vector>

#include "support/PictureFixtures.h"

namespace fixtures {

// A fresh folder under the system's temporary folder, removed with all it
// holds when the object goes.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  // Writes the bytes to the named file; returns its full path.
  std::string Write(const std::string& name, const Bytes& bytes) const;
  // Names of the entries, sorted, without "." and "..".
  std::vector<std::string> List() const;

 private:
  std::string path_;
};

Bytes ReadAll(const std::string& path);

}  // namespace fixtures
