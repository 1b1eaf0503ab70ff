// Writes the tests' sample pictures into a folder, as the fuzz targets'
// seed corpus, with stereo files made of them.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "support/HeifFixtures.h"
#include "support/ExifFixtures.h"
#include "support/PictureFixtures.h"
#include "support/StereoFixtures.h"

namespace {

std::vector<std::pair<std::string, fixtures::Bytes>> StereoSamples() {
  using namespace fixtures;
  const PixelFn left = [](int x, int y) { return static_cast<std::uint32_t>((x * 29 & 0xFF) << 16 | (y * 7 & 0xFF)); };
  const PixelFn right = [](int x, int y) { return static_cast<std::uint32_t>((y * 31 & 0xFF) << 8 | (x * 5 & 0xFF)); };
  const Bytes a = MakeJpeg(16, 8, left);
  const Bytes b = MakeJpeg(16, 8, right, {80, true, false, 6, false});
  const Bytes thumb = MakeJpeg(8, 8, right);
  MpoOptions little;
  little.bigEndian = false;
  std::vector<std::pair<std::string, Bytes>> out;
  out.emplace_back("pair.mpo", MakeMpo({{a, kMpRepresentative | kMpDisparity}, {b, kMpDisparity}}));
  // Views of some size, progressive and not: the decoders' paths past the
  // index have more to walk.
  out.emplace_back("pair-96x64.mpo", MakeMpo({{MakeJpeg(96, 64, left), kMpBaselinePrimary},
                                              {MakeJpeg(96, 64, right, {90, true, false, 6, false}), kMpDisparity}}));
  out.emplace_back("pair-le.mpo", MakeMpo({{a, kMpBaselinePrimary}, {thumb, kMpLargeThumbnail}, {b, kMpDisparity}}, little));
  out.emplace_back("gainmap.mpo", MakeMpo({{a, kMpBaselinePrimary}, {thumb, kMpUndefined}}));
  out.emplace_back("cross.jps", a);
  out.emplace_back("over-under.jps", WithJpsDescriptor(a, JpsDescriptor(kJpsStereo, kJpsOverUnder, kJpsLeftFirst | kJpsHalfHeight)));
  out.emplace_back("parallel.jps", WithJpsDescriptor(b, JpsDescriptor(kJpsStereo, kJpsSideBySide, kJpsLeftFirst)));
  // Spatial photos: the left eye's picture first or second among the items,
  // and a group list with 64-bit and to-the-end sizes beside another group.
  const HeifPicture heifLeft{16, 8, left}, heifRight{16, 8, right};
  out.emplace_back("spatial.heic", MakeSpatialHeif(heifLeft, heifRight));
  out.emplace_back("spatial-right-first.heic", MakeSpatialHeif(heifLeft, heifRight, false));
  std::vector<std::uint32_t> ids;
  const Bytes plain = MakeHeif({heifLeft, heifRight}, ids);
  Bytes groups = HeifBox("altr", {0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 1, 0, 0, 0, 1});
  const Bytes ster = StereoGroupBox({ids[0], ids[1]}, BoxSize::kToEnd);
  groups.insert(groups.end(), ster.begin(), ster.end());
  out.emplace_back("spatial-sizes.heic", WithGroupList(plain, HeifBox("grpl", groups, BoxSize::k64Bit)));
  out.emplace_back("plain.heic", plain);
  // A camera's Exif, bare in both byte orders and in a JPEG file.
  out.emplace_back("camera-le.exif", MakeCameraExif(false));
  out.emplace_back("camera-be.exif", MakeCameraExif(true));
  JpegOptions camera;
  camera.exifBlock = MakeCameraExif(true);
  out.emplace_back("camera.jpg", MakeJpeg(16, 8, left, camera));
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  auto files = fixtures::SampleFiles();
  for (auto& sample : StereoSamples()) files.push_back(std::move(sample));
  for (const auto& [name, bytes] : files) {
    const std::string path = std::string(argv[1]) + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
