// Loading and saving a large picture in one process: a JPEG file read into
// the 32-bit bitmap, the same file the general way (decoded picture, then
// drawn over the background), and the bitmap saved as JPEG, PNG and TIFF
// through the atomic writer (with the size of each file). The first round pays the page faults of fresh pixel
// arrays; the later ones reuse pooled arrays, as a second picture does.
// Then a stereo camera's file of two 24-megapixel views against the same
// two JPEG files opened one after the other.
//
//   files_bench PICTURE.jpg [rounds] [output folder, default /tmp]
//
// The saves include the atomic writer's fsync, which on a busy disk grows
// with the file's size; a folder in memory (/dev/shm) leaves it out.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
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
#include "files/StereoFile.h"
#include "support/StereoFixtures.h"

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

fixtures::StereoBytes ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return fixtures::StereoBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteWhole(const std::string& path, const fixtures::StereoBytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// A 6000 x 4000 view with detail everywhere (a flat picture would decode
// far faster than a photo), written with the program's JPEG encoder.
bool WriteView(const std::string& path, int shift) {
  constexpr int kWidth = 6000, kHeight = 4000;
  draw::HBITMAP view = draw::CreateBitmap(kWidth, kHeight, draw::Fill::Undefined);
  std::uint32_t* p = view != nullptr ? view->MutablePixels() : nullptr;
  if (p == nullptr) return false;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x, ++p) {
      const std::uint32_t u = static_cast<std::uint32_t>(x + shift), v = static_cast<std::uint32_t>(y);
      *p = ((u * 7 + v * 3) & 0xFF) << 16 | ((u ^ v) * 5 & 0xFF) << 8 | ((u * v >> 6) & 0xFF);
    }
  }
  const bool written = files::WritePictureFile(view, path).error == files::SaveError::kNone;
  draw::DeleteBitmap(view);
  return written;
}

// Opening the pair as one multi-picture file (both views at once) against
// opening its two JPEG files one after the other.
int StereoRow(int rounds) {
  const std::string left = "/tmp/tavrin-files-bench-left.jpg", right = "/tmp/tavrin-files-bench-right.jpg";
  const std::string mpo = "/tmp/tavrin-files-bench-pair.mpo";
  if (!WriteView(left, 0) || !WriteView(right, 40) ||
      !WriteWhole(mpo, fixtures::MakeMpo({{ReadWhole(left), fixtures::kMpRepresentative | fixtures::kMpDisparity},
                                          {ReadWhole(right), fixtures::kMpDisparity}}))) {
    std::fprintf(stderr, "cannot write the stereo pair\n");
    return 1;
  }
  std::vector<double> asStereo, asTwo;
  for (int i = 0; i < rounds; ++i) {
    Clock::time_point t = Clock::now();
    files::StereoLoad load = files::LoadStereoFile(mpo, 0xFFFFFF);
    asStereo.push_back(Milliseconds(Clock::now() - t));
    if (load.status != files::StereoStatus::kPair) {
      std::fprintf(stderr, "%s: cannot be loaded\n", mpo.c_str());
      return 1;
    }
    load = {};
    t = Clock::now();
    draw::HBITMAP a = files::DecodePictureFile(left, 0xFFFFFF);
    draw::HBITMAP b = files::DecodePictureFile(right, 0xFFFFFF);
    asTwo.push_back(Milliseconds(Clock::now() - t));
    draw::DeleteBitmap(a);
    draw::DeleteBitmap(b);
  }
  for (const std::string& path : {left, right, mpo}) std::remove(path.c_str());
  Report("2 x 24 MP as one MPO", asStereo);
  Report("the same as two JPEG files", asTwo);
  const auto rest = [](const std::vector<double>& v) { return Median(std::vector<double>(v.begin() + 1, v.end())); };
  std::printf("MPO / two files (medians)          %8.2f (at most 1.10)\n", rest(asStereo) / rest(asTwo));
  return 0;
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
  return StereoRow(rounds);
}
