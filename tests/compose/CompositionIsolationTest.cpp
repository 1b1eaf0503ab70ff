// Compositions share nothing: each runs its filters through working arrays
// of its own, so two working at the same time, or one made after another
// ran, give exactly the pixels each gives alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "compose/Composition.h"
#include "draw/Bitmap.h"

namespace {

using compose::Alignment;
using compose::Composition;

// A picture whose pixels all differ from their neighbours', so that any
// pixel taken from the wrong place or the wrong run shows.
draw::OwnedBitmap Pattern(int width, int height, std::uint32_t seed) {
  draw::OwnedBitmap picture(draw::CreateBitmap(width, height, draw::Fill::Undefined));
  std::uint32_t* p = picture->MutablePixels();
  std::uint32_t state = seed;
  for (std::size_t i = 0; i < picture->PixelCount(); ++i) {
    state = state * 1664525u + 1013904223u;
    p[i] = state >> 8;
  }
  return picture;
}

std::vector<std::uint32_t> PixelsOf(const draw::OwnedBitmap& bitmap) {
  if (bitmap == nullptr) return {};
  return std::vector<std::uint32_t>(bitmap->Pixels(), bitmap->Pixels() + bitmap->PixelCount());
}

// A pair, and the alignments a user steps through on it. The pictures are
// over a million pixels (the working arrays' first size) and differ in
// size, so each job grows its arrays to a size of its own.
struct Job {
  int width;
  int height;
  std::uint32_t seed;
  std::vector<Alignment> steps;
};

const Job kJobs[] = {
    {1300, 900, 1, {{7, -3, 0.5, false, false}, {-20, 11, -2.25, true, false}, {3, 4, 1.0, false, true}}},
    {1100, 1250, 2, {{-5, 9, -1.5, true, true}, {0, 0, 3.0, false, false}, {12, -8, 0.25, true, false}}},
};

// What the composition shows and saves at each step: a pane, the full-size
// picture and a marked part of it.
std::vector<std::vector<std::uint32_t>> RunJob(Composition& composition, const Job& job) {
  composition.SetPicture(Composition::kFirst, Pattern(job.width, job.height, job.seed));
  composition.SetPicture(Composition::kSecond, Pattern(job.width, job.height, job.seed + 100));
  std::vector<std::vector<std::uint32_t>> results;
  for (const Alignment& step : job.steps) {
    composition.SetAlignment(step);
    const compose::PaneRender pane = composition.RenderPane(500, 400);
    results.push_back(PixelsOf(pane.pixels));
    results.push_back(PixelsOf(composition.RenderFull()));
    results.push_back(PixelsOf(composition.RenderRegion(compose::MarkedCorners{40, 30, 300, 220}, pane.scale)));
  }
  return results;
}

std::vector<std::vector<std::uint32_t>> RunAlone(const Job& job) {
  Composition composition;
  return RunJob(composition, job);
}

TEST(CompositionIsolation, TwoCompositionsOnTwoThreadsGiveWhatEachGivesAlone) {
  const auto aloneFirst = RunAlone(kJobs[0]);
  const auto aloneSecond = RunAlone(kJobs[1]);
  ASSERT_FALSE(aloneFirst.front().empty());
  ASSERT_FALSE(aloneFirst[1].empty());
  ASSERT_FALSE(aloneFirst[2].empty());

  for (int round = 0; round < 3; ++round) {
    std::vector<std::vector<std::uint32_t>> together[2];
    std::thread other([&together] { together[1] = RunAlone(kJobs[1]); });
    together[0] = RunAlone(kJobs[0]);
    other.join();
    ASSERT_EQ(together[0], aloneFirst) << "round " << round;
    ASSERT_EQ(together[1], aloneSecond) << "round " << round;
  }
}

TEST(CompositionIsolation, AFreshCompositionAfterAnotherRanGivesTheSamePixels) {
  const auto alone = RunAlone(kJobs[1]);
  {
    Composition before;
    RunJob(before, kJobs[0]);
    // A second fresh one while the first still holds its grown arrays and
    // kept stages.
    EXPECT_EQ(RunAlone(kJobs[1]), alone);
  }
  EXPECT_EQ(RunAlone(kJobs[1]), alone);
}

}  // namespace
