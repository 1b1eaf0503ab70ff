// Opening a phone's spatial photo (a HEIF file of two 12-megapixel
// pictures and a stereo-pair group) through Tavrin's stereo loader, both
// eyes decoded at once, against libheif alone decoding the two pictures one
// after the other as libheif's own tools do (its default threads, 8-bit
// interleaved RGB). Wall time, median of the rounds; the rounds alternate
// which side goes first.
//
//   heif_bench [rounds, default 5] [folder, default /tmp]
//
// The file is made once with libheif's encoder (x265) and kept in the
// folder as tavrin-heif-bench.heic: encoding 24 megapixels takes a while.
#include <libheif/heif.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchTiming.h"
#include "files/StereoFile.h"
#include "support/HeifFixtures.h"

namespace {

using bench::Clock;
using bench::Median;
using bench::Milliseconds;
using bench::ProcessMilliseconds;

constexpr int kWidth = 4032, kHeight = 3024;

// Photograph-like detail: smooth ramps, edges and a little noise, the right
// eye the left one seen 24 pixels further on.
std::uint32_t Scene(int x, int y) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 2654435761u ^ static_cast<std::uint32_t>(y) * 40503u;
  h ^= h >> 15;
  const std::uint32_t r = (x / 16 + y / 24 + (h & 0x07)) & 0xFF;
  const std::uint32_t g = ((x / 97 + y / 61) % 2 ? 180 : 60) + (h >> 8 & 0x07);
  const std::uint32_t b = (y / 12 + (h >> 16 & 0x0F)) & 0xFF;
  return 0xFF000000u | r << 16 | g << 8 | b;
}

fixtures::Bytes SpatialPhoto(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  fixtures::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!bytes.empty()) return bytes;
  std::fprintf(stderr, "Encoding the %d x %d spatial photo into %s...\n", kWidth, kHeight, path.c_str());
  const fixtures::HeifPicture left{kWidth, kHeight, Scene};
  const fixtures::HeifPicture right{kWidth, kHeight, [](int x, int y) { return Scene(x + 24, y); }};
  bytes = fixtures::MakeSpatialHeif(left, right, false, 80);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

// libheif alone: each top-level picture decoded in turn, as a file of its
// own would be.
bool LibheifDecodesOneAfterTheOther(const fixtures::Bytes& bytes) {
  heif_context* context = heif_context_alloc();
  bool ok = heif_context_read_from_memory_without_copy(context, bytes.data(), bytes.size(), nullptr).code ==
            heif_error_Ok;
  heif_item_id ids[2] = {0, 0};
  ok = ok && heif_context_get_list_of_top_level_image_IDs(context, ids, 2) == 2;
  for (const heif_item_id id : ids) {
    heif_image_handle* handle = nullptr;
    heif_image* image = nullptr;
    ok = ok && heif_context_get_image_handle(context, id, &handle).code == heif_error_Ok &&
         heif_decode_image(handle, &image, heif_colorspace_RGB, heif_chroma_interleaved_RGB, nullptr).code ==
             heif_error_Ok;
    heif_image_release(image);
    heif_image_handle_release(handle);
  }
  heif_context_free(context);
  return ok;
}

bool TavrinOpensThePair(const fixtures::Bytes& bytes) {
  files::StereoLoad load = files::LoadStereoBytes(files::ByteSpan(bytes.data(), bytes.size()), "photo.heic", 0xFFFFFF);
  return load.status == files::StereoStatus::kPair && load.pair.first->Width() == kWidth;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
  const std::string folder = argc > 2 ? argv[2] : "/tmp";
  const fixtures::Bytes bytes = SpatialPhoto(folder + "/tavrin-heif-bench.heic");
  std::vector<double> library, tavrin, libraryCpu, tavrinCpu;
  for (int round = 0; round < rounds; ++round) {
    for (int side = 0; side < 2; ++side) {
      const bool tavrinSide = (side + round) % 2 == 0;
      const Clock::time_point start = Clock::now();
      const double cpuStart = ProcessMilliseconds();
      const bool ok = tavrinSide ? TavrinOpensThePair(bytes) : LibheifDecodesOneAfterTheOther(bytes);
      const double ms = Milliseconds(Clock::now() - start);
      (tavrinSide ? tavrinCpu : libraryCpu).push_back(ProcessMilliseconds() - cpuStart);
      if (!ok) {
        std::fprintf(stderr, "%s failed\n", tavrinSide ? "Tavrin's loader" : "libheif");
        return 1;
      }
      (tavrinSide ? tavrin : library).push_back(ms);
    }
  }
  const double l = Median(library), t = Median(tavrin);
  std::printf("spatial photo, 2 x %d x %d, %zu bytes, %u hardware threads, %d rounds\n", kWidth, kHeight,
              bytes.size(), std::thread::hardware_concurrency(), rounds);
  std::printf("libheif alone, one eye after the other: %8.1f ms wall, %8.1f ms processor\n", l, Median(libraryCpu));
  std::printf("Tavrin's stereo loader, eyes at once:   %8.1f ms wall, %8.1f ms processor   %.2fx\n", t,
              Median(tavrinCpu), t / l);
  return 0;
}
