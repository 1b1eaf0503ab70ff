// Loading and saving a large picture in one process: a JPEG file read into
// the 32-bit bitmap, the same file the general way (decoded picture, then
// drawn over the background), and the bitmap saved as JPEG, PNG and TIFF
// through the atomic writer (with the size of each file). The first round pays the page faults of fresh pixel
// arrays; the later ones reuse pooled arrays, as a second picture does.
//
//   files_bench PICTURE.jpg [rounds] [output folder, default /tmp]
//
// The saves include the atomic writer's fsync, which on a busy disk grows
// with the file's size; a folder in memory (/dev/shm) leaves it out.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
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
  if (!bytes.Read(path)) return nullptr;
  const files::DecodedPicturePtr picture = files::DecodePicture(bytes.Span());
  return files::RasterizePicture(picture.get(), 0xFFFFFF);
}

// Processor time of the whole process (every thread): on a machine shared
// with other work it moves less than the wall time.
double ProcessorMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

void Report(const char* what, const std::vector<double>& times) {
  std::printf("%-34s first %8.1f ms   median of the rest %8.1f ms\n", what, times.front(),
              Median(std::vector<double>(times.begin() + 1, times.end())));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: files_bench PICTURE.jpg [rounds] [output folder]\n");
    return 2;
  }
  const std::string path = argv[1];
  const int rounds = argc > 2 ? std::max(2, std::atoi(argv[2])) : 5;
  const std::string folder = argc > 3 ? argv[3] : "/tmp";
  const std::string kinds[] = {"jpg", "png", "tif"};

  std::vector<double> straight, general, save[3], saveProcessor[3];
  std::uintmax_t sizes[3] = {};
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
    for (int k = 0; k < 3; ++k) {
      const std::string out = folder + "/tavrin-files-bench-out." + kinds[k];
      t = Clock::now();
      const double processor = ProcessorMilliseconds();
      const files::SaveResult saved = files::WritePictureFile(a, out);
      save[k].push_back(Milliseconds(Clock::now() - t));
      saveProcessor[k].push_back(ProcessorMilliseconds() - processor);
      if (saved.error != files::SaveError::kNone) {
        std::fprintf(stderr, "%s: cannot be written\n", out.c_str());
        return 1;
      }
      sizes[k] = std::filesystem::file_size(out);
      std::remove(out.c_str());
    }
    draw::DeleteBitmap(a);
    draw::DeleteBitmap(b);
  }
  Report("load (DecodePictureFile)", straight);
  Report("load the general way", general);
  Report("save as JPEG (WritePictureFile)", save[0]);
  Report("save as PNG", save[1]);
  Report("save as TIFF", save[2]);
  Report("  processor time, JPEG", saveProcessor[0]);
  Report("  processor time, PNG", saveProcessor[1]);
  Report("  processor time, TIFF", saveProcessor[2]);
  std::printf("file sizes: JPEG %ju, PNG %ju, TIFF %ju bytes\n", sizes[0], sizes[1], sizes[2]);
  return 0;
}
