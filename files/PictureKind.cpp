/*
 * Returns the kind of the reader table's name match for a path, or pkUnknown when nothing matches.
 */
#include "files/PictureKind.h"

#include "files/PictureReaders.h"

namespace files {

PictureKind DetectPictureKind(const std::string& path) {
  const PictureReader* reader = ReaderForName(path);
  return reader != nullptr ? reader->kind : pkUnknown;
}

}  // namespace files
