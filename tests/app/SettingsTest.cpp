// What the window keeps between runs: the settings file's round trip, files
// that must be passed over, and "Oxirgi juftliklar".
#include "app/Settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "res/ResourceIds.h"
#include "support/ComposerFixture.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

namespace {

using app::RecentPair;
using app::Settings;
using app::SettingsFile;
using fixtures::TempFolder;

fixtures::Bytes BytesOf(const std::string& text) { return fixtures::Bytes(text.begin(), text.end()); }

std::string Describe(const Settings& s) { return app::FormatSettings(s); }

TEST(Settings, WhatIsWrittenIsReadBack) {
  TempFolder home;
  // The folder is made on the way.
  const SettingsFile file(home / "config/tavrin/settings");
  Settings kept;
  kept.window = draw::Rect{-8, 40, 1000, 740};
  kept.colourMode = compose::AnaglyphMode::Dubois;
  kept.loupeZoom = 4;
  kept.maxPixels = 1000000;
  kept.cropCommon = true;
  kept.stripMetadata = true;
  kept.depthMarkers = true;
  kept.saveFrame = false;  // on at first: only a hidden outline is worth keeping
  kept.recentPairs.Add({"/p/left one.jpg", "/p/right=1.jpg"});
  kept.recentPairs.Add({"/p/camera.mpo"});
  ASSERT_TRUE(file.Write(kept));
  const Settings read = file.Read();
  EXPECT_EQ(read.window, kept.window);
  EXPECT_EQ(read.colourMode, kept.colourMode);
  EXPECT_EQ(read.loupeZoom, 4);
  EXPECT_EQ(read.maxPixels, 1000000);
  EXPECT_EQ(read.cropCommon, true);
  EXPECT_EQ(read.stripMetadata, true);
  EXPECT_EQ(read.depthMarkers, true);
  EXPECT_EQ(read.saveFrame, false);
  EXPECT_EQ(read.recentPairs.Entries(),
            (std::vector<RecentPair>{{"/p/camera.mpo"}, {"/p/left one.jpg", "/p/right=1.jpg"}}));
  EXPECT_EQ(Describe(read), Describe(kept));
  // Nothing was left beside it.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(home / "config/tavrin"))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"settings"});
}

// A damaged, foreign or unreadable file gives the defaults (or, for a
// damaged line, passes over that line only); none stops the start.
TEST(Settings, DamagedOrForeignFilesArePassedOver) {
  TempFolder folder;
  const std::string good = "tavrin-settings 1\nloupe-zoom 2\n";
  struct Case {
    const char* what;
    std::string content;
    std::optional<int> zoom;
  };
  const Case cases[] = {
      {"good", good, 2},
      {"no first line", "loupe-zoom 2\n", std::nullopt},
      {"binary", std::string("\x89PNG\r\n\x1a\n\0\0", 10), std::nullopt},
      {"empty", "", std::nullopt},
      {"a zoom the loupe has not", "tavrin-settings 1\nloupe-zoom 3\n", std::nullopt},
      {"a damaged line among good ones",
       "tavrin-settings 1\nwindow 1 2 x 4\nloupe-zoom 2\ncolour-mode nonsuch\nnonsense\n", 2},
      {"too large", good + std::string(SettingsFile::kMaxBytes, '#'), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SettingsFile file(folder.Write("settings", BytesOf(c.content)));
    const Settings read = file.Read();
    EXPECT_EQ(read.loupeZoom, c.zoom);
    EXPECT_FALSE(read.window.has_value());
    EXPECT_FALSE(read.colourMode.has_value());
  }
  // Not a regular file: a FIFO no one writes to must not hold the start, a
  // folder is no file, a missing one is the first run.
  ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
  ASSERT_EQ(::mkdir((folder / "folder").c_str(), 0700), 0);
  for (const char* name : {"fifo", "folder", "missing"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Describe(SettingsFile(folder / name).Read()), Describe(Settings{}));
  }
}

TEST(Settings, FileBelongsInTheUsersConfigurationFolder) {
  {
    testsupport::ScopedEnvironment xdg("XDG_CONFIG_HOME", "/cfg");
    EXPECT_EQ(SettingsFile::FromEnvironment()->Path(), "/cfg/tavrin/settings");
  }
  testsupport::ScopedEnvironment xdg("XDG_CONFIG_HOME", nullptr);
  testsupport::ScopedEnvironment home("HOME", "/home/u");
  EXPECT_EQ(SettingsFile::FromEnvironment()->Path(), "/home/u/.config/tavrin/settings");
}

TEST(RecentPairs, NewestFirstEachOnceAtMostEight) {
  app::RecentPairs recent;
  for (int i = 0; i < 10; ++i) recent.Add({"/p/" + std::to_string(i) + ".mpo"});
  recent.Add({"/p/5.mpo"});
  recent.Add({"relative.mpo"});                 // not listable
  recent.Add({"/p/a.jpg", "/p/b\njpg"});        // not one line
  recent.Add({"/a.jpg", "/b.jpg", "/c.jpg"});   // no pair
  std::vector<RecentPair> expected{{"/p/5.mpo"}, {"/p/9.mpo"}, {"/p/8.mpo"}, {"/p/7.mpo"},
                                   {"/p/6.mpo"}, {"/p/4.mpo"}, {"/p/3.mpo"}, {"/p/2.mpo"}};
  EXPECT_EQ(recent.Entries(), expected);
}

class RecentOpenTest : public testsupport::ComposerTest {
 protected:
  void SetUp() override {
    ComposerTest::SetUp();
    OpenWindow(1000, 700);
    for (const char* name : {"a_L.bmp", "a_R.bmp", "c.bmp"})
      paths.push_back(folder.Write(name, fixtures::MakeBmp24(20, 10, testsupport::PatternWord)));
  }
  std::vector<RecentPair> Entries() const { return dlg.Recent().Entries(); }
  TempFolder folder;
  std::vector<std::string> paths;
};

// Every way both slots fill from files lists the pair, in the slots'
// order; reopening puts each picture back into its slot.
TEST_F(RecentOpenTest, PairsOpenedAreListedAndOpenAgainInTheirSlots) {
  ASSERT_TRUE(dlg.OpenPaths({paths[1], paths[0]}));  // ordered by the markers
  EXPECT_EQ(Entries(), (std::vector<RecentPair>{{paths[0], paths[1]}}));
  ASSERT_TRUE(dlg.OpenPictureFile(1, paths[2]));  // the second slot still holds a_R
  EXPECT_EQ(Entries(), (std::vector<RecentPair>{{paths[2], paths[1]}, {paths[0], paths[1]}}));

  services.ClearLog();
  ASSERT_TRUE(dlg.OpenRecentPair({paths[0], paths[1]}));
  EXPECT_EQ(Entries(), (std::vector<RecentPair>{{paths[0], paths[1]}, {paths[2], paths[1]}}));
  EXPECT_EQ(dlg.m_firstLoaded + dlg.m_secondLoaded, 2);
  EXPECT_TRUE(services.DialogsShown().empty());
}

TEST_F(RecentOpenTest, MissingFileLeavesTheListWithANotice) {
  ASSERT_TRUE(dlg.OpenPaths({paths[0], paths[1]}));
  ASSERT_TRUE(dlg.OpenPaths({paths[0], paths[2]}));
  ASSERT_EQ(std::remove(paths[1].c_str()), 0);
  services.ClearLog();
  EXPECT_FALSE(dlg.OpenRecentPair({paths[0], paths[1]}));
  EXPECT_EQ(Entries(), (std::vector<RecentPair>{{paths[0], paths[2]}}));
  const auto& log = services.Log();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].kind, app::HeadlessServices::CallKind::Notice);
  EXPECT_EQ(log[0].text, "Oxirgi juftliklar\nFayl topilmadi, u ro'yxatdan olib tashlandi:\n" + paths[1]);
}

}  // namespace
