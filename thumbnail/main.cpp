// tavrin-thumbnailer -s SIZE INPUT OUTPUT: a stereo file's thumbnail as a
// PNG file of at most SIZE x SIZE, as file managers ask for it. Exit
// status 0 written, 1 no thumbnail (nothing written), 2 usage error.
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "files/FileBytes.h"
#include "files/PictureEncoders.h"
#include "files/PictureWriter.h"
#include "thumbnail/StereoThumbnail.h"

namespace {

int Usage() {
  std::fputs("usage: tavrin-thumbnailer -s SIZE INPUT OUTPUT\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 || std::string_view(argv[1]) != "-s") return Usage();
  const std::string_view sizeText = argv[2];
  int size = 0;
  const auto [end, error] = std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size);
  if (error != std::errc() || end != sizeText.data() + sizeText.size() || size < 1 ||
      size > thumbnail::kMaxThumbnailSize) {
    return Usage();
  }
  const std::string input = argv[3];
  const std::string output = argv[4];
  files::FileBytes bytes;
  if (!bytes.Map(input)) {
    std::fprintf(stderr, "tavrin-thumbnailer: cannot read '%s'\n", input.c_str());
    return 1;
  }
  const draw::OwnedBitmap picture = thumbnail::StereoThumbnail(bytes.Span(), input, size);
  if (picture == nullptr) {
    std::fprintf(stderr, "tavrin-thumbnailer: no thumbnail of '%s' (damaged, or no memory)\n", input.c_str());
    return 1;
  }
  // PNG whatever the name: file managers give temporary names.
  const files::SaveResult written =
      files::WriteAtomically(output, [&](int fd) { return files::WritePng(*picture, {}, fd); });
  if (!written.ok()) {
    std::fprintf(stderr, "tavrin-thumbnailer: cannot write '%s'\n", output.c_str());
    return 1;
  }
  return 0;
}
