// thumbnail_bench [size] [left.jpg right.jpg]: the thumbnail of a
// 24-megapixel MPO as tavrin-thumbnailer makes it, against decoding the two
// views at full size one after the other, for two files:
//  - a camera-like one: a real stereo photograph (by default Debian's
//    opencv-doc aloe pair) cut to 3:2, enlarged to 6000 x 4000, with a light
//    grain like a sensor's, saved at quality 92 with 4:2:0 chroma as cameras
//    save;
//  - the worst case: two drawn views with per-pixel noise everywhere, at
//    quality 95 with full chroma, as the export writes them.
// Medians of 7 runs, in one run of the program.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/BenchPictures.h"
#include "files/JpegDecoder.h"
#include "files/LoadPicture.h"
#include "files/MpoReader.h"
#include "files/MpoWriter.h"
#include "thumbnail/StereoThumbnail.h"

namespace {

constexpr int kWidth = 6000, kHeight = 4000;

// The photograph's middle 3:2 part, enlarged (bilinear) to 6000 x 4000,
// with a grain of up to 2 levels each way per channel.
draw::OwnedBitmap CameraLike(const std::string& path, unsigned seed) {
  const files::LoadResult loaded = files::LoadPicture(path, 0xFFFFFF, files::ReaderScope::kEveryReader);
  if (!loaded.ok()) {
    std::fprintf(stderr, "thumbnail_bench: cannot read %s\n", path.c_str());
    std::exit(1);
  }
  const draw::Bitmap& in = *loaded.picture;
  const int cropHeight = std::min(in.Height(), in.Width() * 2 / 3);
  const int cropWidth = cropHeight * 3 / 2;
  const int x0 = (in.Width() - cropWidth) / 2, y0 = (in.Height() - cropHeight) / 2;
  draw::OwnedBitmap out(draw::CreateBitmap(kWidth, kHeight, draw::Fill::Undefined));
  if (out == nullptr) std::exit(1);
  std::uint32_t* p = out->MutablePixels();
  for (int y = 0; y < kHeight; ++y) {
    const double fy = y0 + (y + 0.5) * cropHeight / kHeight - 0.5;
    const int iy = std::clamp(static_cast<int>(fy), 0, in.Height() - 2);
    const double wy = std::clamp(fy - iy, 0.0, 1.0);
    for (int x = 0; x < kWidth; ++x, ++p) {
      const double fx = x0 + (x + 0.5) * cropWidth / kWidth - 0.5;
      const int ix = std::clamp(static_cast<int>(fx), 0, in.Width() - 2);
      const double wx = std::clamp(fx - ix, 0.0, 1.0);
      const unsigned hash = (static_cast<unsigned>(x) * 2654435761u ^ static_cast<unsigned>(y) * 40503u ^ seed) * 2246822519u;
      std::uint32_t word = 0;
      for (int shift = 0; shift < 24; shift += 8) {
        const auto at = [&](int dx, int dy) { return static_cast<double>(in.Row(iy + dy)[ix + dx] >> shift & 0xFF); };
        const double v = (at(0, 0) * (1 - wx) + at(1, 0) * wx) * (1 - wy) + (at(0, 1) * (1 - wx) + at(1, 1) * wx) * wy;
        const int grain = static_cast<int>(hash >> (shift + 5) & 3) + static_cast<int>(hash >> (shift + 2) & 1) - 2;
        word |= static_cast<std::uint32_t>(std::clamp(static_cast<int>(v + 0.5) + grain, 0, 255)) << shift;
      }
      *p = word;
    }
  }
  return out;
}

struct Figures {
  double mb, thumbnail, thumbnailProcessor, full;
  int width, height;
};

Figures Measure(const draw::Bitmap& left, const draw::Bitmap& right, const files::JpegSettings& jpeg, int size) {
  std::vector<std::uint8_t> mpo;
  files::StereoWriteOptions options;
  options.jpeg = jpeg;
  if (files::EncodeMpo(files::StereoViews{left, right}, options, mpo) != files::EncodeStatus::kOk) std::exit(1);
  const files::ByteSpan bytes(mpo.data(), mpo.size());
  const files::MpoLayout layout = files::ReadMpoLayout(bytes);
  std::vector<double> thumbnail, processor, full;
  Figures f{static_cast<double>(mpo.size()) / 1e6, 0, 0, 0, 0, 0};
  for (int run = 0; run < 7; ++run) {
    auto start = bench::Clock::now();
    const double startProcessor = bench::ProcessMilliseconds();
    const draw::OwnedBitmap t = thumbnail::StereoThumbnail(bytes, "bench.mpo", size);
    processor.push_back(bench::ProcessMilliseconds() - startProcessor);
    thumbnail.push_back(bench::Milliseconds(bench::Clock::now() - start));
    if (t == nullptr) std::exit(1);
    f.width = t->Width();
    f.height = t->Height();
    start = bench::Clock::now();
    for (const files::ByteRange& view : {layout.first, layout.second}) {
      draw::OwnedBitmap decoded(files::DecodeJpegBitmap(bytes.Sub(view.offset, view.size)).bitmap);
      if (decoded == nullptr) std::exit(1);
    }
    full.push_back(bench::Milliseconds(bench::Clock::now() - start));
  }
  f.thumbnail = bench::Median(thumbnail);
  f.thumbnailProcessor = bench::Median(processor);
  f.full = bench::Median(full);
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  const int size = argc > 1 ? std::atoi(argv[1]) : 256;
  const std::string data = "/usr/share/doc/opencv-doc/examples/data/";
  const std::string leftPath = argc > 3 ? argv[2] : data + "aloeL.jpg";
  const std::string rightPath = argc > 3 ? argv[3] : data + "aloeR.jpg";
  files::JpegSettings camera;
  camera.quality = 92;
  camera.chromaSubsampling = true;
  Figures figures[2];
  {
    const draw::OwnedBitmap left = CameraLike(leftPath, 1);
    const draw::OwnedBitmap right = CameraLike(rightPath, 2);
    figures[0] = Measure(*left, *right, camera, size);
  }
  {
    const draw::OwnedBitmap left = bench::MakePhoto(kWidth, kHeight, 1);
    const draw::OwnedBitmap right = bench::MakePhoto(kWidth, kHeight, 2);
    figures[1] = Measure(*left, *right, files::JpegSettings{}, size);
  }
  const char* names[2] = {"camera-like (photograph, q92, 4:2:0)", "per-pixel noise (q95, 4:4:4)"};
  std::printf("24 MP MPO, thumbnail asked %d, medians of 7 runs (target: at most 200 ms)\n", size);
  for (int i = 0; i < 2; ++i) {
    std::printf("%s, %.1f MB:\n  thumbnail %d x %d: %.0f ms wall, %.0f ms processor (both threads);"
                " both views at full size one after the other: %.0f ms wall\n",
                names[i], figures[i].mb, figures[i].width, figures[i].height, figures[i].thumbnail,
                figures[i].thumbnailProcessor, figures[i].full);
  }
  return 0;
}
