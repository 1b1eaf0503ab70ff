// Every stereo export kind written from one pair of drawn views, timed,
// then the MPO and JPS read back by Tavrin's own stereo reader with the
// largest channel difference from the views they were made of. The files
// stay in the output folder for bench/stereo_interop.sh, which has other
// readers look at them.
//
//   stereo_export_bench [output folder, default /tmp/tavrin-stereo] [width height, default 6000 4000]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/BenchPictures.h"
#include "bench/BenchTiming.h"
#include "draw/Bitmap.h"
#include "files/StereoExport.h"
#include "files/StereoFile.h"

namespace {

int MaxDifference(const draw::Bitmap& a, const draw::Bitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return 999;
  int most = 0;
  for (std::size_t i = 0; i < a.PixelCount(); ++i) {
    for (int shift = 0; shift < 24; shift += 8) {
      const int d = static_cast<int>((a.Pixels()[i] >> shift) & 0xFF) - static_cast<int>((b.Pixels()[i] >> shift) & 0xFF);
      most = std::max(most, std::abs(d));
    }
  }
  return most;
}

double MeanDifference(const draw::Bitmap& a, const draw::Bitmap& b) {
  double sum = 0;
  for (std::size_t i = 0; i < a.PixelCount(); ++i) {
    for (int shift = 0; shift < 24; shift += 8) {
      sum += std::abs(static_cast<int>((a.Pixels()[i] >> shift) & 0xFF) - static_cast<int>((b.Pixels()[i] >> shift) & 0xFF));
    }
  }
  return sum / (3.0 * static_cast<double>(a.PixelCount()));
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : "/tmp/tavrin-stereo";
  const int width = argc > 3 ? std::atoi(argv[2]) : 6000;
  const int height = argc > 3 ? std::atoi(argv[3]) : 4000;
  std::filesystem::create_directories(folder);
  const draw::OwnedBitmap left = bench::MakePhoto(width, height, 1);
  const draw::OwnedBitmap right = bench::MakePhoto(width, height, 2);
  if (!left || !right) return 1;
  const files::StereoViews views{*left, *right};
  std::printf("views %d x %d\n", width, height);
  for (const files::StereoExportKind& kind : files::StereoExportKinds()) {
    const std::string path = folder + "/pair-" + std::string(kind.name) + std::string(kind.suffix);
    const bench::Clock::time_point start = bench::Clock::now();
    const files::SaveResult result = files::WriteStereoFile(kind, views, path);
    const double ms = bench::Milliseconds(bench::Clock::now() - start);
    const auto bytes = result.ok() ? std::filesystem::file_size(path) : 0;
    std::printf("%-16s %-40s %8.0f ms %10.1f MB%s\n", std::string(kind.name).c_str(), path.c_str(), ms,
                static_cast<double>(bytes) / 1e6, result.ok() ? "" : "  FAILED");
  }
  for (const char* name : {"pair-mpo.mpo", "pair-jps.jps"}) {
    const files::StereoLoad load = files::LoadStereoFile(folder + "/" + name, 0xFFFFFF);
    if (load.status != files::StereoStatus::kPair) {
      std::printf("%s read back: no pair\n", name);
      continue;
    }
    std::printf("%s read back: left max %d mean %.2f, right max %d mean %.2f (channel levels)\n", name,
                MaxDifference(*load.pair.first, *left), MeanDifference(*load.pair.first, *left),
                MaxDifference(*load.pair.second, *right), MeanDifference(*load.pair.second, *right));
  }
  return 0;
}
