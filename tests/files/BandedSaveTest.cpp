#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "draw/Bitmap.h"
#include "files/BandedSave.h"
#include "files/PictureWriter.h"
#include "support/StereoScene.h"
#include "support/TempFolder.h"

namespace {

using fixtures::Bytes;

draw::OwnedBitmap Noise(int width, int height) { return draw::OwnedBitmap(aligntest::DrawNoise(width, height, 7)); }

// A maker that hands the picture over in bands of `rows`, giving up (or
// throwing) once it reaches row `failAt`; counts the bands it handed over.
struct Maker {
  const draw::Bitmap& picture;
  int rows = 7;
  int failAt = -1;
  bool throws = false;
  std::atomic<int> bands{0};

  bool operator()(const files::BandPut& put) {
    for (int top = 0; top < picture.Height(); top += rows) {
      if (failAt >= 0 && top >= failAt) {
        if (throws) throw std::bad_alloc();
        return false;
      }
      if (!put(picture.Row(top), static_cast<std::size_t>(picture.Width()), std::min(rows, picture.Height() - top)))
        return false;
      ++bands;
    }
    return true;
  }
};

files::BandedSaveResult Save(const std::string& path, const draw::Bitmap& picture, Maker& maker,
                             const files::Ticker& tick = {}) {
  return files::SaveInBands(path, {picture.Width(), picture.Height()}, {},
                            [&](const files::BandPut& put) { return maker(put); }, tick, std::chrono::milliseconds(1));
}

// Every format's file made band by band, the writer on its own thread, is
// the file WritePictureFile makes of the whole picture.
TEST(BandedSave, WritesTheFileTheWholePictureMakes) {
  fixtures::TempFolder folder;
  const draw::OwnedBitmap picture = Noise(41, 300);
  for (const char* name : {"p.bmp", "p.jpg", "p.gif", "p.tif", "p.png"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(files::WritePictureFile(picture.get(), folder / ("whole-" + std::string(name))).ok());
    Maker maker{*picture};
    const files::BandedSaveResult result = Save(folder / name, *picture, maker);
    EXPECT_TRUE(result.made);
    EXPECT_TRUE(result.saved.ok());
    EXPECT_TRUE(fixtures::ReadAll(folder / name) == fixtures::ReadAll(folder / ("whole-" + std::string(name))));
  }
}

// The caller's thread ticks while the bands are made and written.
TEST(BandedSave, TicksWhileItWorks) {
  fixtures::TempFolder folder;
  const draw::OwnedBitmap picture = Noise(16, 40);
  int ticks = 0;
  const std::thread::id caller = std::this_thread::get_id();
  Maker slow{*picture, 10};
  const files::BandedSaveResult result = files::SaveInBands(
      folder / "p.png", {16, 40}, {},
      [&](const files::BandPut& put) {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        return slow(put);
      },
      [&](std::chrono::milliseconds) {
        EXPECT_EQ(std::this_thread::get_id(), caller);
        ++ticks;
      },
      std::chrono::milliseconds(1));
  EXPECT_TRUE(result.saved.ok());
  EXPECT_GT(ticks, 0);
}

// A maker that fails half way, by saying so or by running out of memory,
// writes nothing and leaves the file that was there.
TEST(BandedSave, AMakerThatFailsHalfWayWritesNothing) {
  fixtures::TempFolder folder;
  const draw::OwnedBitmap picture = Noise(50, 400);
  const Bytes old = {'o', 'l', 'd'};
  for (const bool throws : {false, true}) {
    for (const char* name : {"p.jpg", "p.png", "p.tif", "p.bmp"}) {
      SCOPED_TRACE(std::string(name) + (throws ? ", throwing" : ""));
      const std::string path = folder.Write(name, old);
      Maker maker{*picture, 7, 200, throws};
      if (throws) {
        EXPECT_THROW(Save(path, *picture, maker), std::bad_alloc);
      } else {
        const files::BandedSaveResult result = Save(path, *picture, maker);
        EXPECT_FALSE(result.made);
        EXPECT_FALSE(result.saved.ok());
      }
      EXPECT_EQ(fixtures::ReadAll(path), old);
    }
  }
  EXPECT_EQ(folder.List(), (std::vector<std::string>{"p.bmp", "p.jpg", "p.png", "p.tif"}));
}

// A writer whose file cannot grow stops the maker (which would otherwise
// wait for a free slot for ever), writes nothing and names the cause. In a
// child, since the file-size limit is the whole process's.
TEST(BandedSave, AWriteThatFailsStopsTheMaker) {
  fixtures::TempFolder folder;
  const draw::OwnedBitmap picture = Noise(200, 6000);
  for (const char* name : {"p.jpg", "p.png", "p.tif", "p.gif"}) {
    SCOPED_TRACE(name);
    const pid_t pid = fork();
    if (pid == 0) {
      std::signal(SIGXFSZ, SIG_IGN);
      const struct rlimit small {4096, 4096};
      if (setrlimit(RLIMIT_FSIZE, &small) != 0) _exit(100);
      Maker maker{*picture, 4};
      const files::BandedSaveResult result = Save(folder / name, *picture, maker);
      const bool stoppedEarly = std::string(name) == "p.gif" || maker.bands < 1500;
      _exit(result.made && result.saved.cause == files::WriteFailure::kFileSizeLimit && stoppedEarly ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  EXPECT_TRUE(folder.List().empty());
}

}  // namespace
