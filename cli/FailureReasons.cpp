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

}  // namespace

std::string WhyStereoUnread(const std::string& path, files::StereoStatus status) {
  struct stat st {};
  if (std::string noFile = WhyNoFile(path, st); !noFile.empty()) return noFile;
  switch (status) {
    case files::StereoStatus::kSinglePicture:
      return "it holds one picture, not the two views of a stereo pair";
    case files::StereoStatus::kNotStereo:
      return "it is no stereo file (a multi-picture JPEG with two views, or a side-by-side JPEG); a "
             "side-by-side or over-and-under picture is read with --split";
    case files::StereoStatus::kPair:
    case files::StereoStatus::kFailed:
      break;
  }
  return "it is damaged or refused (an index pointing outside the file, entries that overlap or loop, more "
         "than " + std::to_string(files::kMaxMpoEntries) + " entries, a view that is no JPEG, halves of "
         "different sizes), or it is larger than allowed (" + SizeLimits() + ")";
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

namespace {

// What the system said about a write that failed, as the rest of the line
// after "it could not be written".
std::string WriteFailureWords(const files::SaveResult& result) {
  static constexpr struct {
    files::WriteFailure cause;
    const char* words;
  } kWords[] = {
      {files::WriteFailure::kNoSpace, "the disk is full"},
      {files::WriteFailure::kFileSizeLimit, "the file would pass the file-size limit (ulimit -f)"},
      {files::WriteFailure::kNoPermission, "no permission to write there"},
      {files::WriteFailure::kReadOnly, "the file system is read-only"},
      {files::WriteFailure::kNoFolder, "no such folder"},
  };
  for (const auto& row : kWords) {
    if (row.cause == result.cause) return row.words;
  }
  if (result.systemError != 0) return std::strerror(result.systemError);
  return "no such folder, no permission to write there, or the disk is full";
}

}  // namespace

std::string WhyNotSaved(const files::SaveResult& result) {
  if (result.error != files::SaveError::kWriteFailed) return WhyNotSaved(result.error);
  return "it could not be written (" + WriteFailureWords(result) + ")";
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
