#include "cli/FailureReasons.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "files/BitmapFileReader.h"
#include "files/FormatLists.h"
#include "files/MpoReader.h"
#include "files/PictureLimits.h"
#include "files/PictureReaders.h"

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

// Why the file cannot be read at all; "" when it is a regular file with
// something in it that can be opened.
std::string WhyNoFile(const std::string& path, struct stat& st) {
  if (stat(path.c_str(), &st) != 0) return std::strerror(errno);
  if (S_ISDIR(st.st_mode)) return "is a folder, not a picture file";
  if (!S_ISREG(st.st_mode)) return "is not a regular file";
  if (st.st_size == 0) return "the file is empty";
  const int fd = open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  close(fd);
  return {};
}

std::string WhyIndexRefused(files::MpoRefusal refusal) {
  switch (refusal) {
    case files::MpoRefusal::kBadHeader:
      return "has no valid header";
    case files::MpoRefusal::kBadEntryList:
      return "has a damaged entry list";
    case files::MpoRefusal::kTooManyEntries:
      return "lists more than " + std::to_string(files::kMaxMpoEntries) + " pictures, or not as many as it says";
    case files::MpoRefusal::kOutsideFile:
      return "points outside the file";
    case files::MpoRefusal::kOverlap:
      return "has entries that overlap";
    case files::MpoRefusal::kDependencyLoop:
      return "has pictures that depend on each other in a loop";
    case files::MpoRefusal::kViewNotJpeg:
      return "names a view that is no JPEG";
    case files::MpoRefusal::kNone:
      break;
  }
  return "is refused";
}

}  // namespace

std::string WhyStereoUnread(const std::string& path, const files::StereoLoad& load) {
  struct stat st {};
  if (std::string noFile = WhyNoFile(path, st); !noFile.empty()) return noFile;
  switch (load.refusal) {
    case files::StereoRefusal::kOneFullSizePicture:
      return "it holds one picture, not the two views of a stereo pair";
    case files::StereoRefusal::kMarkedFlat:
      return "it holds one picture, not the two views of a stereo pair (its side-by-side descriptor marks it flat)";
    case files::StereoRefusal::kNotJpeg:
    case files::StereoRefusal::kNoStereoContent:
      return "it is no stereo file (a multi-picture JPEG with two views, or a side-by-side JPEG); a "
             "side-by-side or over-and-under picture is read with --split";
    case files::StereoRefusal::kBadIndex:
      return "it is damaged or refused: its multi-picture index " + WhyIndexRefused(load.mpo);
    case files::StereoRefusal::kUnsupportedLayout:
      return "it is damaged or refused: its side-by-side descriptor is too short or names a layout not read "
             "(rows interleaved)";
    case files::StereoRefusal::kOddHalves:
      return "it is damaged or refused: its halves would differ by a pixel (the side it is cut across is odd)";
    case files::StereoRefusal::kUndecodableView:
      return "it is damaged or refused: a view cannot be decoded (damaged, or larger than allowed: " +
             SizeLimits() + "), or memory ran out";
    case files::StereoRefusal::kUnreadableFile:
      return "it is damaged or refused: it cannot be read, or it is larger than a stereo file may be";
    case files::StereoRefusal::kNone:
      break;
  }
  return "it is damaged or refused";
}

std::string WhyPictureUnread(const std::string& path) {
  struct stat st {};
  if (std::string noFile = WhyNoFile(path, st); !noFile.empty()) return noFile;
  const int fd = open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  const std::vector<std::uint8_t> opening = Opening(fd);
  close(fd);
  const files::ByteSpan openingSpan(opening.data(), opening.size());

  const files::PictureReader* reader = files::ReaderForName(path);
  if (reader == nullptr) {
    return "no reader takes its name: the readers are chosen by " +
           files::ListInWords(files::ReadableSuffixes(), " or ") + " in it";
  }
  if (reader->kind == files::pkBitmap) {
    if (!files::LooksLikeBitmapFile(openingSpan)) {
      return "its name asks for the Windows bitmap reader, but the file does not begin like a bitmap file";
    }
    return "the Windows bitmap reader cannot read it: it is damaged, of a form not read, or larger than "
           "allowed (" + SizeLimits() + ")";
  }
  const files::PictureReader* content = files::ReaderForContent(openingSpan);
  if (content != nullptr && content->maxFileBytes != 0 &&
      static_cast<std::uint64_t>(st.st_size) > content->maxFileBytes) {
    return "the file is larger than any picture that can be held (" + std::to_string(content->maxFileBytes) +
           " bytes)";
  }
  return "the picture decoder cannot decode it: it is no " +
         files::ListInWords(files::ReadableContentNames(), " or ") +
         " content, it is damaged, or it is larger than allowed (" + SizeLimits() + ")";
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
      return "it names a folder or something else that is not a regular file";
    case files::SaveError::kTooLarge:
      return "the picture is too large for this file type";
    case files::SaveError::kNoMemory:
      return "out of memory";
    case files::SaveError::kWriteFailed:
      return "it could not be written (no such folder, no permission to write there, or the disk is full)";
  }
  return "it could not be written";
}

std::string EncoderExtensions() { return files::ListInWords(files::EncoderExtensions(), ", "); }

}  // namespace cli
