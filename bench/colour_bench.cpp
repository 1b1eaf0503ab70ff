// Opening a pair of 12-megapixel JPEG photographs tagged with a Display P3
// profile (converted to sRGB as they are decoded) against the very same
// files without the profile: the loader of the stereo pair command, drops
// and tavrin-cli, each file mapped, decoded into the 32-bit bitmap and, when
// tagged, converted. Wall time (the conversion runs on every core) and the
// whole process's processor time. The rounds alternate which side goes
// first; the medians are compared.
//
//   colour_bench [rounds, default 7] [folder, default /tmp]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/BenchTiming.h"
#include "draw/Bitmap.h"
#include "files/ColourProfile.h"
#include "files/LoadPicture.h"
#include "files/PictureWriter.h"

namespace {

using bench::Clock;
using bench::Median;
using bench::Milliseconds;
using bench::ProcessMilliseconds;

constexpr int kWidth = 4000, kHeight = 3000;

// Detail everywhere, as in a photograph, and saturated colours.
draw::HBITMAP MakePicture(std::uint32_t seed) {
  draw::HBITMAP picture = draw::CreateBitmap(kWidth, kHeight, draw::Fill::Undefined);
  std::uint32_t* p = picture != nullptr ? picture->MutablePixels() : nullptr;
  if (p == nullptr) return nullptr;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x, ++p) {
      std::uint32_t h = (static_cast<std::uint32_t>(x) + seed) * 2654435761u ^ static_cast<std::uint32_t>(y) * 40503u;
      h ^= h >> 15;
      const std::uint32_t r = (x / 24 + (h & 0x0F)) & 0xFF;
      const std::uint32_t g = ((x / 97 + y / 61) % 2 ? 200 : 40) + (h >> 8 & 0x07);
      const std::uint32_t b = (y / 16 + (h >> 16 & 0x1F)) & 0xFF;
      *p = r << 16 | g << 8 | b;
    }
  }
  return picture;
}

std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The file with the profile in one APP2 chunk right after its start.
bool WriteTagged(const std::string& plain, const std::string& tagged, files::ByteSpan icc) {
  const std::vector<std::uint8_t> bytes = ReadFile(plain);
  if (bytes.size() < 2 || icc.size() > 65519) return false;
  std::vector<std::uint8_t> out(bytes.begin(), bytes.begin() + 2);
  const std::size_t length = 2 + 14 + icc.size();
  out.insert(out.end(), {0xFF, 0xE2, static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)});
  const char* id = "ICC_PROFILE";
  out.insert(out.end(), id, id + 12);
  out.push_back(1);  // chunk 1 of 1
  out.push_back(1);
  out.insert(out.end(), icc.data(), icc.data() + icc.size());
  out.insert(out.end(), bytes.begin() + 2, bytes.end());
  std::ofstream file(tagged, std::ios::binary);
  file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  return static_cast<bool>(file);
}

struct Times {
  std::vector<double> wall, processor;
};

void OpenPair(const std::string& first, const std::string& second, Times& times) {
  const Clock::time_point start = Clock::now();
  const double startProcessor = ProcessMilliseconds();
  const files::LoadResult a = files::LoadPicture(first, 0xFFFFFF, files::ReaderScope::kEveryReader);
  const files::LoadResult b = files::LoadPicture(second, 0xFFFFFF, files::ReaderScope::kEveryReader);
  times.processor.push_back(ProcessMilliseconds() - startProcessor);
  times.wall.push_back(Milliseconds(Clock::now() - start));
  if (!a.ok() || !b.ok()) {
    std::fprintf(stderr, "colour_bench: the pair did not open\n");
    std::exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  const std::string folder = argc > 2 ? argv[2] : "/tmp";
  const files::ColourProfile p3 = files::ColourProfile::FromPrimaries(
      {0.3127, 0.3290, 0.680, 0.320, 0.265, 0.690, 0.150, 0.060}, {});
  std::string plain[2], tagged[2];
  for (int i = 0; i < 2; ++i) {
    plain[i] = folder + "/colour_bench_plain" + std::to_string(i) + ".jpg";
    tagged[i] = folder + "/colour_bench_p3_" + std::to_string(i) + ".jpg";
    const draw::OwnedBitmap picture(MakePicture(static_cast<std::uint32_t>(i * 7)));
    if (picture == nullptr || !files::WritePictureFile(picture.get(), plain[i]).ok() ||
        !WriteTagged(plain[i], tagged[i], p3.Icc())) {
      std::fprintf(stderr, "colour_bench: cannot write the pair in %s\n", folder.c_str());
      return 1;
    }
  }
  Times plainTimes, taggedTimes;
  for (int round = 0; round < rounds; ++round) {
    if (round % 2 == 0) {
      OpenPair(plain[0], plain[1], plainTimes);
      OpenPair(tagged[0], tagged[1], taggedTimes);
    } else {
      OpenPair(tagged[0], tagged[1], taggedTimes);
      OpenPair(plain[0], plain[1], plainTimes);
    }
  }
  std::printf("opening a %dx%d JPEG pair, median of %d rounds (target: ratio at most 1.15):\n", kWidth, kHeight,
              rounds);
  std::printf("                          wall ms   processor ms\n");
  std::printf("  untagged               %8.1f   %8.1f\n", Median(plainTimes.wall), Median(plainTimes.processor));
  std::printf("  Display P3, converted  %8.1f   %8.1f\n", Median(taggedTimes.wall), Median(taggedTimes.processor));
  std::printf("  ratio                  %8.3f   %8.3f\n", Median(taggedTimes.wall) / Median(plainTimes.wall),
              Median(taggedTimes.processor) / Median(plainTimes.processor));
  for (const std::string& path : {plain[0], plain[1], tagged[0], tagged[1]}) std::remove(path.c_str());
  return 0;
}
