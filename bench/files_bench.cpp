// Loading and saving a large picture in one process: a JPEG file read into
// the 32-bit bitmap, the same file the general way (decoded picture, then
// drawn over the background), and the bitmap saved as JPEG through the
// atomic writer. The first round pays the page faults of fresh pixel
// arrays; the later ones reuse pooled arrays, as a second picture does.
//
//   files_bench PICTURE.jpg [rounds]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/BenchTiming.h"

#include "draw/Bitmap.h"
#include "files/FileBytes.h"
#include "files/PictureDecoder.h"
#include "files/PictureFile.h"
#include "files/PictureWriter.h"

namespace {

using bench::Clock;
using bench::Median;
using bench::Milliseconds;



draw::HBITMAP LoadTheGeneralWay(const std::string& path) {
  files::FileBytes bytes;
  if (!bytes.Map(path)) return nullptr;
  const files::DecodedPicturePtr picture = files::DecodePicture(bytes.Span());
  return files::RasterizePicture(picture.get(), 0xFFFFFF);
}

void Report(const char* what, const std::vector<double>& times) {
  std::printf("%-34s first %8.1f ms   median of the rest %8.1f ms\n", what, times.front(),
              Median(std::vector<double>(times.begin() + 1, times.end())));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: files_bench PICTURE.jpg [rounds]\n");
    return 2;
  }
  const std::string path = argv[1];
  const int rounds = argc > 2 ? std::max(2, std::atoi(argv[2])) : 5;
  const std::string out = "/tmp/tavrin-files-bench-out.jpg";

  std::vector<double> straight, general, save;
  for (int i = 0; i < rounds; ++i) {
    Clock::time_point t = Clock::now();
    draw::HBITMAP a = files::DecodePictureFile(path, 0xFFFFFF);
    straight.push_back(Milliseconds(Clock::now() - t));
    if (a == nullptr) {
      std::fprintf(stderr, "%s: cannot be loaded\n", path.c_str());
      return 1;
    }
    t = Clock::now();
    draw::HBITMAP b = LoadTheGeneralWay(path);
    general.push_back(Milliseconds(Clock::now() - t));
    t = Clock::now();
    const files::SaveResult saved = files::WritePictureFile(a, out);
    save.push_back(Milliseconds(Clock::now() - t));
    if (saved.error != files::SaveError::kNone) {
      std::fprintf(stderr, "%s: cannot be written\n", out.c_str());
      return 1;
    }
    draw::DeleteBitmap(a);
    draw::DeleteBitmap(b);
  }
  std::remove(out.c_str());
  Report("load (DecodePictureFile)", straight);
  Report("load the general way", general);
  Report("save as JPEG (WritePictureFile)", save);
  return 0;
}
