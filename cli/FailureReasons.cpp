/*
 * Turns the failures of loading, checking memory and saving into the one-line reasons the command
 * line prints after a file's name. A picture or stereo file that would not load is judged in a
 * fixed order: first whether the path can be read at all (stat, then an open), then, for a stereo
 * file, the loader's status and refusal code, and for a picture, the reader its name picks, its
 * opening bytes, its size against the content reader's limit, and a few forms that are never read.
 * Save failures are worded from the SaveError alone, or for a failed write from the system's cause
 * or errno. Limits are quoted from maxPixels and files::kMaxPictureSide.
 */
#include "cli/FailureReasons.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "files/BitmapFileReader.h"
#include "files/FileBytes.h"
#include "files/FormatLists.h"
#include "files/MpoReader.h"
#include "files/PictureLimits.h"
#include "files/PictureReaders.h"
#include "files/TiffDecoder.h"
#include "files/WebpDecoder.h"

namespace cli {
namespace {

// The first bytes of a file, enough to tell a bitmap file's header.
std::vector<std::uint8_t> Opening(int fd) {
  // Only 64 bytes are read; a short read keeps what came, and an error or an empty file leaves the
  // vector empty, so the span built from it never covers bytes that were not read.
  std::vector<std::uint8_t> bytes(64);
  const ssize_t n = read(fd, bytes.data(), bytes.size());
  bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return bytes;
}

std::string SizeLimits(std::int64_t maxPixels) {
  return "at most " + std::to_string(files::kMaxPictureSide) + " pixels a side and " + std::to_string(maxPixels) +
         " pixels in all";
}

// Rounds up to whole decimal megabytes, so a small need never reads as "0 MB": 1 byte gives "1
// MB", 1000000 gives "1 MB", 1000001 gives "2 MB".
std::string Megabytes(std::uint64_t bytes) { return std::to_string((bytes + 999999) / 1000000) + " MB"; }

// The one reason a stereo file was refused, after "it is damaged or
// refused: ".
std::string StereoRefusalWords(const files::StereoLoad& load) {
  // MPO index refusals that need no number; kTooManyEntries is worded apart because it quotes
  // files::kMaxMpoEntries, and a code missing from this table falls back to "damaged".
  static constexpr struct {
    files::MpoRefusal refusal;
    const char* words;
  } kIndexWords[] = {
      {files::MpoRefusal::kDamaged, "its multi-picture index is damaged"},
      {files::MpoRefusal::kOutsideFile, "its multi-picture index points outside the file"},
      {files::MpoRefusal::kOverlap, "its multi-picture index lists pictures that overlap"},
      {files::MpoRefusal::kLoop, "its multi-picture index lists pictures that depend on each other in a loop"},
      {files::MpoRefusal::kViewNotJpeg, "a view its multi-picture index lists is no JPEG"},
  };
  switch (load.refusal) {
    case files::StereoRefusal::kBadIndex:
      if (load.mpo == files::MpoRefusal::kTooManyEntries) {
        return "its multi-picture index lists more than " + std::to_string(files::kMaxMpoEntries) + " pictures";
      }
      for (const auto& row : kIndexWords) {
        if (row.refusal == load.mpo) return row.words;
      }
      return "its multi-picture index is damaged";
    case files::StereoRefusal::kFileTooLarge:
      return "the file is " + std::to_string(load.fileBytes) + " bytes, more than the " +
             std::to_string(load.limitBytes) + " bytes a stereo file is read to";
    case files::StereoRefusal::kBadStereoGroup:
      // kTruncated and kNone leave the switch and get the general "cut short or damaged" wording
      // below it.
      switch (load.heifGroup) {
        case files::HeifGroupRefusal::kNotTwoEntities:
          return "its stereo-pair group does not list exactly two different pictures";
        case files::HeifGroupRefusal::kNotTopLevelImage:
          return "its stereo-pair group lists an item that is no picture of the file";
        case files::HeifGroupRefusal::kTruncated:
        case files::HeifGroupRefusal::kNone:
          break;
      }
      return "its stereo-pair group is cut short or damaged";
    case files::StereoRefusal::kBadDescriptor:
      return "its side-by-side descriptor is too short or gives a layout that is not split (rows interleaved)";
    case files::StereoRefusal::kViewTooLarge:
      return "a view is " + std::to_string(load.size.width) + " x " + std::to_string(load.size.height) +
             " pixels (" + std::to_string(load.size.Pixels()) + " in all), larger than allowed (" +
             SizeLimits(load.limitPixels) + ")";
    case files::StereoRefusal::kUnevenHalves:
      return "the side it is cut across has an odd number of pixels";
    case files::StereoRefusal::kNoMemory:
      return "out of memory";
    case files::StereoRefusal::kViewUndecodable:
    // These statuses carry no reason of their own, so they share the undecodable-view wording
    // after the switch.
    case files::StereoRefusal::kNoFile:
    case files::StereoRefusal::kNotJpeg:
    case files::StereoRefusal::kNoStereoContent:
    case files::StereoRefusal::kOneFullSizePicture:
    case files::StereoRefusal::kMarkedFlat:
    case files::StereoRefusal::kNone:
      break;
  }
  return "a view's picture data cannot be decoded";
}

// Why the file cannot be read at all; "" when it is a regular file with
// something in it that can be opened.
std::string WhyNoFile(const std::string& path, struct stat& st) {
  // Fills `st` for the caller, which uses st_size afterwards; the errno text is taken straight
  // after the failing call so nothing can overwrite errno first.
  if (stat(path.c_str(), &st) != 0) return std::strerror(errno);
  if (S_ISDIR(st.st_mode)) return "is a folder, not a picture file";
  if (!S_ISREG(st.st_mode)) return "is not a regular file";
  if (st.st_size == 0) return "the file is empty";
  // The open only proves the file can be opened for reading; the descriptor is closed at once and
  // nothing is read.
  const int fd = open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  close(fd);
  return {};
}

}  // namespace

std::string WhyStereoUnread(const std::string& path, const files::StereoLoad& load) {
  struct stat st {};
  // Path problems come first, so a missing or empty file is named as such whatever status the
  // loader reported.
  if (std::string noFile = WhyNoFile(path, st); !noFile.empty()) return noFile;
  switch (load.status) {
    case files::StereoStatus::kSinglePicture:
      return "it holds one picture, not the two views of a stereo pair";
    case files::StereoStatus::kNotStereo:
      return "it is no stereo file (a multi-picture JPEG with two views, or a side-by-side JPEG); a "
             "side-by-side or over-and-under picture is read with --split";
    // kPair and kFailed fall through to the refusal words, which say why the loader stopped.
    case files::StereoStatus::kPair:
    case files::StereoStatus::kFailed:
      break;
  }
  return "it is damaged or refused: " + StereoRefusalWords(load);
}

std::string WhyTooLarge(const files::PictureSize& size, std::int64_t maxPixels) {
  return "the picture is " + std::to_string(size.width) + " x " + std::to_string(size.height) + " pixels (" +
         std::to_string(size.Pixels()) + " in all), larger than allowed (" + SizeLimits(maxPixels) +
         "; see --max-pixels)";
}

std::string WhyNotEnoughMemory(const compose::MemoryVerdict& memory) {
  return "it needs about " + Megabytes(memory.needed) + " of memory and " + Megabytes(memory.available) +
         " are available";
}

std::string WhyPictureUnread(const std::string& path, std::int64_t maxPixels) {
  struct stat st {};
  if (std::string noFile = WhyNoFile(path, st); !noFile.empty()) return noFile;
  // A second open, now for reading the opening bytes; if it fails after WhyNoFile's succeeded, the
  // errno text is the reason.
  const int fd = open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  const std::vector<std::uint8_t> opening = Opening(fd);
  close(fd);
  const files::ByteSpan openingSpan(opening.data(), opening.size());

  // The reader is found from the name, as loading finds it; a name no reader takes is reported
  // before the content is looked at.
  const files::PictureReader* reader = files::ReaderForName(path, files::ReaderScope::kEveryReader);
  if (reader == nullptr) {
    return "no reader takes its name: the readers are chosen by " +
           files::ListInWords(files::ReadableSuffixes(files::ReaderScope::kEveryReader), " or ") + " in it";
  }
  // A bitmap name is judged by the file's header only: a header that does not fit is named,
  // otherwise the reason stays general.
  if (reader->kind == files::pkBitmap) {
    if (!files::LooksLikeBitmapFile(openingSpan)) {
      return "its name asks for the Windows bitmap reader, but the file does not begin like a bitmap file";
    }
    return "the Windows bitmap reader cannot read it: it is damaged, of a form not read, or larger than "
           "allowed (" + SizeLimits(maxPixels) + ")";
  }
  // The reader the content points to may hold a file-size limit; zero means it has none, so only a
  // nonzero limit below st_size gives this reason.
  const files::PictureReader* content = files::ReaderForContent(openingSpan, files::ReaderScope::kEveryReader);
  if (content != nullptr && content->maxFileBytes != 0 &&
      static_cast<std::uint64_t>(st.st_size) > content->maxFileBytes) {
    return "the file is " + std::to_string(st.st_size) + " bytes, larger than any picture that can be held (" +
           std::to_string(content->maxFileBytes) + " bytes)";
  }
  // The whole file is mapped for the two forms that are refused on sight; if mapping fails, the
  // general decoder reason below is given instead.
  if (files::FileBytes whole; whole.Map(path)) {
    if (files::IsAnimatedWebp(whole.Span())) return "it is an animated WebP; only still WebP pictures are read";
    if (files::HoldsFloatingPointSamples(whole.Span())) {
      return "its samples are floating-point numbers; TIFF pictures of 8 or 16 bits a sample are read";
    }
  }
  return "the picture decoder cannot decode it: it is no " +
         files::ListInWords(files::ReadableContentNames(files::ReaderScope::kEveryReader), " or ") +
         " content, it is damaged, or it is larger than allowed (" + SizeLimits(maxPixels) + ")";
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
  // The write causes the save layer tells apart get fixed words; any other cause falls to the
  // system's error text.
  for (const auto& row : kWords) {
    if (row.cause == result.cause) return row.words;
  }
  // A systemError of zero means no errno was recorded, so the general list of likely causes is
  // given.
  if (result.systemError != 0) return std::strerror(result.systemError);
  return "no such folder, no permission to write there, or the disk is full";
}

}  // namespace

std::string WhyNotSaved(const files::SaveResult& result) {
  // Only a failed write has a cause to add; every other error is worded by the overload taking the
  // error alone.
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
  // Reached only for a value outside the enumerators the switch lists.
  return "it could not be written";
}

std::string EncoderExtensions() { return files::ListInWords(files::EncoderExtensions(), ", "); }

}  // namespace cli
