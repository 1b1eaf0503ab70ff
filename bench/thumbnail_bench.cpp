// thumbnail_bench [size]: the thumbnail of a 24-megapixel MPO (two drawn
// 6000 x 4000 views at quality 95, as the export writes them), as
// tavrin-thumbnailer makes it, against decoding the two views at full size
// one after the other. Medians of 7 runs, in one run of the program.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/BenchPictures.h"
#include "files/JpegDecoder.h"
#include "files/MpoReader.h"
#include "files/MpoWriter.h"
#include "thumbnail/StereoThumbnail.h"

int main(int argc, char** argv) {
  const int size = argc > 1 ? std::atoi(argv[1]) : 256;
  const draw::OwnedBitmap left = bench::MakePhoto(6000, 4000, 1);
  const draw::OwnedBitmap right = bench::MakePhoto(6000, 4000, 2);
  std::vector<std::uint8_t> mpo;
  if (files::EncodeMpo(files::StereoViews{*left, *right}, {}, mpo) != files::EncodeStatus::kOk) return 1;
  const files::ByteSpan bytes(mpo.data(), mpo.size());
  const files::MpoLayout layout = files::ReadMpoLayout(bytes);

  std::vector<double> thumbnail, full;
  int width = 0, height = 0;
  for (int run = 0; run < 7; ++run) {
    auto start = bench::Clock::now();
    const draw::OwnedBitmap t = thumbnail::StereoThumbnail(bytes, "bench.mpo", size);
    thumbnail.push_back(bench::Milliseconds(bench::Clock::now() - start));
    if (t == nullptr) return 1;
    width = t->Width();
    height = t->Height();
    start = bench::Clock::now();
    for (const files::ByteRange& view : {layout.first, layout.second}) {
      draw::OwnedBitmap decoded(files::DecodeJpegBitmap(bytes.Sub(view.offset, view.size)).bitmap);
      if (decoded == nullptr) return 1;
    }
    full.push_back(bench::Milliseconds(bench::Clock::now() - start));
  }
  std::printf("24 MP MPO (%.1f MB), thumbnail %d x %d (asked %d)\n", mpo.size() / 1e6, width, height, size);
  std::printf("thumbnail: %.0f ms   both views decoded at full size: %.0f ms   ratio %.3f\n",
              bench::Median(thumbnail), bench::Median(full), bench::Median(thumbnail) / bench::Median(full));
  return 0;
}
