// Opening a 24-megapixel PNG and TIFF file, as Tavrin saves them, through
// Tavrin's loader (the stereo pair command's, drops' and tavrin-cli's:
// the file mapped, decoded straight into the 32-bit bitmap over white)
// against the decoding library alone on the same file: libpng's row reader
// into one buffer of the file's own RGB samples, and libtiff's whole-picture
// RGBA reader, the one Tavrin calls. Both sides reuse their memory after
// the first round (Tavrin's pooled pixel arrays, the library's one buffer),
// so the medians compare decoding, not page faults; the first round pays
// them on both sides. The rounds alternate which side goes first.
//
//   open_bench [rounds, default 7] [folder, default /tmp]
#include <png.h>
#include <sys/resource.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "bench/BenchTiming.h"
#include "draw/Bitmap.h"
#include "files/LoadPicture.h"
#include "files/PictureWriter.h"

namespace {

using bench::Clock;
using bench::Median;
using bench::Milliseconds;

constexpr int kWidth = 6000, kHeight = 4000;

// Detail everywhere, as in a photograph: ramps, edges and a little noise
// (a flat picture would decode far faster than a photo).
draw::HBITMAP MakePicture() {
  draw::HBITMAP picture = draw::CreateBitmap(kWidth, kHeight, draw::Fill::Undefined);
  std::uint32_t* p = picture != nullptr ? picture->MutablePixels() : nullptr;
  if (p == nullptr) return nullptr;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x, ++p) {
      std::uint32_t h = static_cast<std::uint32_t>(x) * 2654435761u ^ static_cast<std::uint32_t>(y) * 40503u;
      h ^= h >> 15;
      const std::uint32_t r = (x / 24 + (h & 0x0F)) & 0xFF;
      const std::uint32_t g = ((x / 97 + y / 61) % 2 ? 200 : 40) + (h >> 8 & 0x07);
      const std::uint32_t b = (y / 16 + (h >> 16 & 0x1F)) & 0xFF;
      *p = r << 16 | g << 8 | b;
    }
  }
  return picture;
}

// Processor time of this thread: both sides decode on the calling thread,
// and on a machine shared with other work it moves less than wall time.
double ThreadMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

bool TavrinOpens(const std::string& path) {
  files::LoadResult loaded = files::LoadPicture(path, 0xFFFFFF, files::ReaderScope::kEveryReader);
  return loaded.ok() && loaded.picture->Width() == kWidth;
}

// libpng's own rows, no transformation, into one buffer for the picture.
bool LibpngDecodes(const std::string& path, std::vector<png_byte>& buffer) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  bool ok = false;
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_read_info(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const png_size_t rowBytes = png_get_rowbytes(png, info);
    buffer.resize(rowBytes * height);
    for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, buffer.data() + y * rowBytes, nullptr);
    png_read_end(png, nullptr);
    ok = true;
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return ok;
}

// libtiff's whole-picture reader into one raster.
bool LibtiffDecodes(const std::string& path, std::vector<std::uint32_t>& raster) {
  TIFF* tiff = TIFFOpen(path.c_str(), "r");
  if (tiff == nullptr) return false;
  std::uint32_t width = 0, height = 0;
  TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
  raster.resize(static_cast<std::size_t>(width) * height);
  const bool ok = TIFFReadRGBAImageOriented(tiff, width, height, raster.data(), ORIENTATION_TOPLEFT, 1) == 1;
  TIFFClose(tiff);
  return ok;
}

struct Timings {
  std::vector<double> wall, processor, faults;
};

double MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return static_cast<double>(usage.ru_minflt);
}

template <typename Open>
bool Time(Timings& timings, Open open) {
  const double processor = ThreadMilliseconds(), faults = MinorFaults();
  const Clock::time_point t = Clock::now();
  const bool ok = open();
  timings.wall.push_back(Milliseconds(Clock::now() - t));
  timings.processor.push_back(ThreadMilliseconds() - processor);
  timings.faults.push_back(MinorFaults() - faults);
  return ok;
}

double RestMedian(const std::vector<double>& v) { return Median(std::vector<double>(v.begin() + 1, v.end())); }

void Report(const char* kind, const Timings& tavrin, const Timings& library) {
  std::printf("%-5s Tavrin  first %7.1f ms  median %7.1f ms  processor %7.1f ms  page faults %6.0f\n", kind,
              tavrin.wall.front(), RestMedian(tavrin.wall), RestMedian(tavrin.processor), RestMedian(tavrin.faults));
  std::printf("%-5s library first %7.1f ms  median %7.1f ms  processor %7.1f ms  page faults %6.0f\n", kind,
              library.wall.front(), RestMedian(library.wall), RestMedian(library.processor), RestMedian(library.faults));
  std::printf("%-5s Tavrin / library: wall %.2f, processor %.2f (at most 1.20)\n", kind,
              RestMedian(tavrin.wall) / RestMedian(library.wall),
              RestMedian(tavrin.processor) / RestMedian(library.processor));
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(2, std::atoi(argv[1])) : 7;
  const std::string folder = argc > 2 ? argv[2] : "/tmp";
  const std::string png = folder + "/tavrin-open-bench.png", tif = folder + "/tavrin-open-bench.tif";
  {
    const draw::OwnedBitmap picture(MakePicture());
    if (picture == nullptr || files::WritePictureFile(picture.get(), png).error != files::SaveError::kNone ||
        files::WritePictureFile(picture.get(), tif).error != files::SaveError::kNone) {
      std::fprintf(stderr, "cannot write the pictures into %s\n", folder.c_str());
      return 1;
    }
  }
  std::vector<png_byte> samples;
  std::vector<std::uint32_t> raster;
  Timings tavrinPng, libraryPng, tavrinTif, libraryTif;
  bool ok = true;
  for (int i = 0; i < rounds; ++i) {
    const bool tavrinFirst = i % 2 == 0;
    for (int side = 0; side < 2; ++side) {
      if ((side == 0) == tavrinFirst) {
        ok = ok && Time(tavrinPng, [&] { return TavrinOpens(png); });
        ok = ok && Time(tavrinTif, [&] { return TavrinOpens(tif); });
      } else {
        ok = ok && Time(libraryPng, [&] { return LibpngDecodes(png, samples); });
        ok = ok && Time(libraryTif, [&] { return LibtiffDecodes(tif, raster); });
      }
    }
  }
  std::remove(png.c_str());
  std::remove(tif.c_str());
  if (!ok) {
    std::fprintf(stderr, "a picture could not be opened\n");
    return 1;
  }
  std::printf("%d x %d, %d rounds\n", kWidth, kHeight, rounds);
  Report("PNG", tavrinPng, libraryPng);
  Report("TIFF", tavrinTif, libraryTif);
  return 0;
}
