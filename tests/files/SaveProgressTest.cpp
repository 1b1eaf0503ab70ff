/*
 * Checks that saves and loads can report progress while they run. RunTicking runs a work function
 * and calls a tick callback on the caller's thread until the work ends, then returns the work's
 * result. The first test uses 400 ms of work with ticks every 50 ms. It expects several ticks,
 * with growing elapsed times, none after the work is done. It also expects no ticks for work that
 * finishes inside the interval. The other two tests check that the ticking write and load give the
 * same pixels and errors as the plain calls, even with an empty or null tick callback.
 */
#include "files/SaveProgress.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "draw/Bitmap.h"
#include "files/BitmapFileReader.h"
#include "files/LoadPicture.h"
#include "support/ComposerFixture.h"
#include "support/PictureFixtures.h"
#include "support/TempFolder.h"

namespace {

using std::chrono::milliseconds;

// A slow save ticks on the caller's thread, with growing times, until it
// ends, and its result comes back; a quick one does not tick at all.
TEST(SaveProgress, SlowSaveTicksOnTheCallersThreadUntilItEnds) {
  const std::thread::id caller = std::this_thread::get_id();
  std::vector<milliseconds> ticks;
  bool onCaller = true;
  // Atomic because the work function sets it while the tick callback reads it, and the two may run
  // on different threads; a tick seen after it is set fails the test.
  std::atomic<bool> workDone = false;
  const files::SaveResult result = files::RunTicking(
      [&] {
        std::this_thread::sleep_for(milliseconds(400));
        workDone = true;
        return files::SaveResult{files::SaveError::kWriteFailed};
      },
      [&](milliseconds elapsed) {
        onCaller = onCaller && std::this_thread::get_id() == caller;
        EXPECT_FALSE(workDone);
        ticks.push_back(elapsed);
      },
      milliseconds(50));
  EXPECT_EQ(result.error, files::SaveError::kWriteFailed);
  EXPECT_TRUE(onCaller);
  // 400 ms of work at one tick per 50 ms leaves room for about eight ticks, so demanding three
  // still passes on a slow start.
  ASSERT_GE(ticks.size(), 3u);
  for (std::size_t i = 1; i < ticks.size(); ++i) EXPECT_GT(ticks[i], ticks[i - 1]);
  // The bound is 400 ms plus four intervals, 600 ms in all.
  EXPECT_LE(ticks.back(), milliseconds(400) + milliseconds(50) * 4);  // slack for a busy machine

  int quickTicks = 0;
  // The work returns at once and the first tick would come only after 1000 ms, so the result must
  // arrive first.
  EXPECT_TRUE(files::RunTicking([] { return files::SaveResult{}; }, [&](milliseconds) { ++quickTicks; },
                                milliseconds(1000))
                  .ok());
  EXPECT_EQ(quickTicks, 0);
}

TEST(SaveProgress, TickingWriteWritesThePicture) {
  fixtures::TempFolder folder;
  draw::HBITMAP picture = draw::CreateBitmap(9, 5);
  std::uint32_t* p = picture->MutablePixels();
  for (int i = 0; i < 9 * 5; ++i) p[i] = static_cast<std::uint32_t>(i * 2654435761u) & 0xFFFFFF;
  EXPECT_TRUE(files::WritePictureFile(picture, folder / "p.bmp", [](milliseconds) {}).ok());
  draw::HBITMAP back = files::ReadBitmapFile(folder / "p.bmp");
  ASSERT_NE(back, nullptr);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 9; ++x) EXPECT_EQ(back->Row(y)[x], picture->Row(y)[x]);
  // A null tick callback still gets as far as the name check and reports the missing encoder.
  EXPECT_EQ(files::WritePictureFile(picture, folder / "p.xyz", nullptr).error, files::SaveError::kNoEncoder);
  draw::DeleteBitmap(picture);
  draw::DeleteBitmap(back);
}

// A load decoded on another thread gives what the plain load gives,
// reasons for failing included.
TEST(LoadProgress, TickingLoadReadsThePicture) {
  fixtures::TempFolder folder;
  const std::string path = folder.Write("p.bmp", fixtures::MakeBmp24(7, 4, testsupport::PatternWord));
  const files::LoadResult loaded = files::LoadPicture(path, 0xFFFFFF, [](milliseconds) {});
  ASSERT_TRUE(loaded.ok());
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 7; ++x) EXPECT_EQ(loaded.picture->Row(y)[x], testsupport::PatternWord(x, y));
  EXPECT_EQ(files::LoadPicture(folder / "none.bmp", 0xFFFFFF, nullptr).error, files::LoadError::kCannotOpen);
}

}  // namespace
