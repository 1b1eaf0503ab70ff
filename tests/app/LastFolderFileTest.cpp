// The remembered folder is read at start: whatever sits in its place (a
// FIFO, a device, a file of gigabytes, a damaged line) is no folder, and
// the read neither blocks nor reads more than a path.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "app/LastFolderFile.h"
#include "files/SmallRegularFile.h"
#include "support/TempFolder.h"

namespace {

using fixtures::Bytes;

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

TEST(LastFolderFile, WhateverIsNoSmallRegularFileIsNoFolder) {
  fixtures::TempFolder folder;
  const std::string path = folder / "last-folder";
  const app::LastFolderFile file(path);
  const std::string good = folder.path() + "\n";

  const struct {
    const char* name;
    std::function<void()> make;
    std::string folder;
  } cases[] = {
      {"the folder and its newline", [&] { folder.Write("last-folder", Text(good)); }, folder.path()},
      {"a link to such a file", [&] { symlink(folder.Write("real", Text(good)).c_str(), path.c_str()); },
       folder.path()},
      {"no file", [] {}, ""},
      {"a FIFO nobody writes", [&] { mkfifo(path.c_str(), 0600); }, ""},
      {"a link to /dev/zero", [&] { symlink("/dev/zero", path.c_str()); }, ""},
      {"a folder", [&] { mkdir(path.c_str(), 0700); }, ""},
      {"a line longer than any path", [&] { folder.Write("last-folder", Text(folder.path() + std::string(5000, 'x'))); },
       ""},
      {"a relative folder", [&] { folder.Write("last-folder", Text("tmp\n")); }, ""},
      {"bytes of no text", [&] { folder.Write("last-folder", Bytes{0xFF, 0x00, 0x2F, '\n'}); }, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.make();
    EXPECT_EQ(file.Read(), c.folder);
    unlink(path.c_str());
    rmdir(path.c_str());
  }
}

TEST(SmallRegularFile, ReadsUpToItsBoundAndNoFurther) {
  fixtures::TempFolder folder;
  const std::string four = folder.Write("four", Text("abcd"));
  EXPECT_EQ(files::ReadSmallRegularFile(four, 4), "abcd");
  EXPECT_EQ(files::ReadSmallRegularFile(four, 3), std::nullopt);
  EXPECT_EQ(files::ReadSmallRegularFile(folder.Write("empty", {}), 4), "");
  EXPECT_EQ(files::ReadSmallRegularFile("/dev/null", 4), std::nullopt) << "a device, though it reads as empty";
  // A file that grows past the bound while it is read: /proc's files say
  // they are empty and then give more.
  EXPECT_EQ(files::ReadSmallRegularFile("/proc/self/status", 16), std::nullopt);
}

}  // namespace
