/*
 * Builds the format lists shown to the user from the reader and encoder tables: reader suffixes
 * and content names filtered by scope, and encoder extensions cut out of ";"-separated pattern
 * strings. Each call rebuilds its list from PictureReaders() or PictureEncoders(), so every list
 * follows those tables. ListInWords joins any of these lists into a sentence.
 */
#include "files/FormatLists.h"

#include <algorithm>
#include <cctype>

#include "files/NameCase.h"
#include "files/PictureEncoders.h"
#include "files/PictureReaders.h"

namespace files {
namespace {

// The pieces of a ";"-separated list, empty ones left out.
std::vector<std::string_view> Pieces(std::string_view list) {
  std::vector<std::string_view> pieces;
  while (!list.empty()) {
    const std::size_t semicolon = list.find(';');
    // A semicolon at 0 marks an empty piece, which is dropped, and npos takes the whole rest;
    // "a;;b;" gives "a" then "b".
    if (semicolon != 0) pieces.push_back(list.substr(0, semicolon));
    list = semicolon == std::string_view::npos ? std::string_view{} : list.substr(semicolon + 1);
  }
  return pieces;
}

// An encoder pattern's extension ("*.JPG" -> ".jpg"); "" for none.
std::string PatternExtension(std::string_view pattern) {
  const std::size_t dot = pattern.find_last_of('.');
  return dot == std::string_view::npos ? std::string{} : LowerCase(pattern.substr(dot));
}

}  // namespace

std::vector<std::string> DialogPatterns(bool everyReader) {
  std::vector<std::string> patterns;
  for (const PictureReader& reader : PictureReaders()) {
    if (!everyReader && !reader.offeredInDialogs) continue;
    // The same suffix from two readers is kept twice; the sort below only orders the list.
    for (std::string_view suffix : Pieces(reader.suffixes)) patterns.push_back('*' + LowerCase(suffix));
  }
  std::sort(patterns.begin(), patterns.end());
  return patterns;
}

std::vector<std::string> ReadableSuffixes(ReaderScope scope) {
  std::vector<std::string> suffixes;
  for (const PictureReader& reader : PictureReaders()) {
    if (!OpensByName(reader) || !InScope(reader, scope)) continue;
    for (std::string_view suffix : Pieces(reader.suffixes)) suffixes.push_back(LowerCase(suffix));
  }
  return suffixes;
}

std::vector<std::string> ReadableContentNames(ReaderScope scope) {
  std::vector<const PictureReader*> readers;
  for (const PictureReader& reader : PictureReaders()) {
    if (OpensByName(reader) && InScope(reader, scope)) readers.push_back(&reader);
  }
  // Ordered by sniffOrder rather than by table order, so names come in the order contents are
  // recognised.
  std::sort(readers.begin(), readers.end(),
            [](const PictureReader* a, const PictureReader* b) { return a->sniffOrder < b->sniffOrder; });
  std::vector<std::string> names;
  for (const PictureReader* reader : readers) names.emplace_back(reader->contentName);
  return names;
}

std::vector<std::string> EncoderExtensions() {
  std::vector<std::string> extensions;
  for (const PictureEncoder& encoder : PictureEncoders()) {
    for (std::string_view pattern : Pieces(encoder.patterns)) {
      std::string extension = PatternExtension(pattern);
      // A pattern with no dot gives an empty extension and adds nothing.
      if (!extension.empty()) extensions.push_back(std::move(extension));
    }
  }
  return extensions;
}

std::vector<std::string> SaveExtensions() {
  const std::string preferred = std::string(".") + kDefaultPictureExtension;
  std::vector<std::string> extensions;
  for (const PictureEncoder& encoder : PictureEncoders()) {
    const std::vector<std::string_view> patterns = Pieces(encoder.patterns);
    // Only each encoder's first pattern counts here.
    if (!patterns.empty()) extensions.push_back(PatternExtension(patterns.front()));
  }
  std::sort(extensions.begin(), extensions.end(), [&preferred](const std::string& a, const std::string& b) {
    // The preferred extension sorts before every other, the rest alphabetically: with ".png"
    // preferred, {".tif", ".png", ".bmp"} becomes {".png", ".bmp", ".tif"}.
    return (a == preferred) != (b == preferred) ? a == preferred : a < b;
  });
  return extensions;
}

std::string ListInWords(std::span<const std::string> items, std::string_view lastSeparator) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // {"a", "b", "c"} with " or " gives "a, b or c"; one item gives just that item, and none gives
    // "".
    if (i > 0) text += i + 1 == items.size() ? lastSeparator : std::string_view(", ");
    text += items[i];
  }
  return text;
}

}  // namespace files
