#include "cli/FailureReasons.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "files/BitmapFileReader.h"
#include "files/FileBytes.h"
#include "files/PictureEncoders.h"
#include "files/PictureKind.h"
#include "files/PictureLimits.h"

namespace cli {
namespace {

// The first bytes of a file, enough to tell a bitmap file's header.
std::vector<std::uint8_t> Opening(int fd) {
  std::vector<std::uint8_t> bytes(64);
  const ssize_t n = read(fd, bytes.data(), bytes.size());
  bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return bytes;
}

std::string SizeLimits() {
  return "at most " + std::to_string(files::kMaxPictureSide) + " pixels a side and " +
         std::to_string(files::kMaxPicturePixels) + " pixels in all";
}

}  // namespace

std::string WhyPictureUnread(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return std::strerror(errno);
  if (S_ISDIR(st.st_mode)) return "is a folder, not a picture file";
  if (!S_ISREG(st.st_mode)) return "is not a regular file";
  if (st.st_size == 0) return "the file is empty";
  if (static_cast<std::uint64_t>(st.st_size) > files::FileBytes::kMaxFileBytes) {
    return "the file is larger than any picture that can be held (" +
           std::to_string(files::FileBytes::kMaxFileBytes) + " bytes)";
  }
  const int fd = open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  const std::vector<std::uint8_t> opening = Opening(fd);
  close(fd);

  switch (files::DetectPictureKind(path)) {
    case files::pkUnknown:
      return "no reader takes its name: the readers are chosen by .bmp, .ico, .jpg, .jpeg or .gif in it";
    case files::pkBitmap:
      if (!files::LooksLikeBitmapFile(files::ByteSpan(opening.data(), opening.size()))) {
        return "its name asks for the Windows bitmap reader, but the file does not begin like a bitmap file";
      }
      return "the Windows bitmap reader cannot read it: it is damaged, of a form not read, or larger than "
             "allowed (" + SizeLimits() + ")";
    default:
      return "the picture decoder cannot decode it: it is no JPEG, GIF, icon or bitmap content, it is "
             "damaged, or it is larger than allowed (" + SizeLimits() + ")";
  }
}

std::string WhyNotSaved(files::SaveError error) {
  switch (error) {
    case files::SaveError::kNone:
      return "";
    case files::SaveError::kNoPicture:
      return "there was no picture to write";
    case files::SaveError::kNoEncoder:
      return "no encoder takes its extension (use " + EncoderExtensions() + ")";
    case files::SaveError::kNotAFile:
      return "it exists and is not a regular file";
    case files::SaveError::kTooLarge:
      return "the picture is too large for this file type";
    case files::SaveError::kNoMemory:
      return "out of memory";
    case files::SaveError::kWriteFailed:
      return "it could not be written (no such folder, no permission to write there, or the disk is full)";
  }
  return "it could not be written";
}

std::string EncoderExtensions() {
  std::string list;
  for (const files::PictureEncoder& encoder : files::PictureEncoders()) {
    std::string_view patterns = encoder.patterns;
    while (!patterns.empty()) {
      const std::size_t semicolon = patterns.find(';');
      std::string_view piece = patterns.substr(0, semicolon);
      patterns = semicolon == std::string_view::npos ? std::string_view{} : patterns.substr(semicolon + 1);
      const std::size_t dot = piece.find_last_of('.');
      if (dot == std::string_view::npos) continue;
      std::string extension(piece.substr(dot));
      for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (!list.empty()) list += ", ";
      list += extension;
    }
  }
  return list;
}

}  // namespace cli
