#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "draw/Bitmap.h"
#include "draw/Color.h"
#include "files/ByteSpan.h"
#include "files/DeclaredSize.h"
#include "files/DecodedPicture.h"
#include "files/PictureKind.h"

namespace files {

struct StereoViewsReader;

// Which readers a load may choose from. The window's two open commands
// ("Ochish Birinchi rasmni", "Ochish Ikkinchi rasmni") keep the readers and
// the name rule they have always had: bitmap, icon, JPEG and GIF files,
// chosen by ".BMP", ".ICO", ".JPG", ".JPEG" or ".GIF" anywhere in the path.
// Every other way a picture comes in (the stereo pair command, drops,
// start-up arguments, recent pairs, tavrin-cli) may use every reader: the
// same rule over every row, and every sniffer on the content.
enum class ReaderScope { kOpenCommands, kEveryReader };

// One kind of picture file the program reads: the decoder table beside the
// encoder table. A new reader (a stereo file, say) is one more row here;
// the name rule, the content recognition, the dialogs' filter and every
// message that lists formats follow from the rows.
struct PictureReader {
  PictureKind kind;
  // How messages name the content: "JPEG", "icon".
  const char* contentName;
  // What the name rule looks for (";"-separated, upper case, dot included).
  const char* suffixes;
  // Whether the open and save dialogs' filter lists the suffixes.
  bool offeredInDialogs;
  // Whether the window's two open commands take the row (by its name, or
  // as content their picture decoder recognises).
  bool forOpenCommands;
  // The picture decoder tries the kinds' sniffers in this order (0 first):
  // content kinds may overlap (a stereo file can be JPEG content too), so
  // the more particular must come before the more general.
  int sniffOrder;
  // Whether the bytes begin like this kind's content.
  bool (*looksLike)(ByteSpan content);
  // This kind's content as a picture (content that looksLike accepts).
  DecodedPicturePtr (*decode)(ByteSpan content);
  // This kind's content straight into a new bitmap drawn over the
  // background, the very pixels that drawing decode's picture gives, in one
  // pass and one picture's memory; nullptr where the row has no such way.
  draw::HBITMAP (*decodeOver)(ByteSpan content, draw::COLORREF background);
  // What opening a file of such a name gives: a new picture owned by the
  // caller, or nullptr; content is recognised among the scope's readers.
  // No function for the JPEG stereo rows: their names open only through
  // the stereo loader (files/StereoFile.h), and the name rule and the lists
  // of what is read pass them by.
  draw::HBITMAP (*read)(ByteSpan file, draw::COLORREF background, ReaderScope scope);
  // The views a stereo row yields (files/StereoViewsReader.h), which the
  // stereo loader takes from the row that makes most of a file; nullptr
  // for a picture row. A row may have both: a HEIF file is a picture, or a
  // pair where it holds a stereo-pair group.
  const StereoViewsReader* views;
  // The largest file whose content of this kind is decoded; 0 for any
  // size. A decoder that walks its content from the front would otherwise
  // walk through gigabytes that no picture within the size limits needs.
  std::uint64_t maxFileBytes;
  // The picture's size as this kind's headers declare it, read before any
  // pixel is decoded, so that a picture over the limit or the memory is
  // refused before it costs anything; nothing when the headers cannot
  // tell. A stereo row's is its first picture's.
  std::optional<PictureSize> (*declaredSize)(ByteSpan content);
};

// Bitmap, icon, JPEG and GIF, in the order the name rule tries them, then
// the stereo files (multi-picture and side-by-side JPEG), then PNG, TIFF,
// WebP and HEIF (a picture, or a phone's stereo pair), which only the scope
// of every reader takes.
std::span<const PictureReader> PictureReaders();

// Whether the scope takes the row.
inline bool InScope(const PictureReader& reader, ReaderScope scope) {
  return scope == ReaderScope::kEveryReader || reader.forOpenCommands;
}

// The window's name rule: each row's suffixes in turn, in table order, are
// looked for in the upper-cased whole path, and the first that occurs past
// position 0 decides. nullptr when none does. The open commands' rows come
// first, so that a name they take gives the same row in either scope.
const PictureReader* ReaderForName(const std::string& path,
                                   ReaderScope scope = ReaderScope::kOpenCommands);

// The first row of the scope, in sniffing order, whose sniffer accepts the
// bytes; nullptr when none does. Stereo content is found before the JPEG
// content it also is; its decoder gives what a JPEG decoder gives.
const PictureReader* ReaderForContent(ByteSpan content, ReaderScope scope = ReaderScope::kOpenCommands);

// Files larger than this are walked by no decoder that reads its content
// from the front: the largest picture within the size limits fits in it
// with room to spare.
constexpr std::uint64_t kMaxWalkedFileBytes = std::uint64_t{1} << 30;

// Whether the row is one the open commands take by name (not a stereo row).
inline bool OpensByName(const PictureReader& reader) { return reader.read != nullptr; }

// Whether the name ends in one of the row's suffixes, letters in any case.
bool NameEndsWithSuffixOf(const std::string& name, const PictureReader& reader);

// Whether the row's content is JPEG content, a stereo file's included.
bool IsJpegContent(const PictureReader& reader);

}  // namespace files
