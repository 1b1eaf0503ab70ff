/*
 * Sniffs the bytes for a reader within the scope and lets it decode them.
 */
#include "files/PictureDecoder.h"

#include "files/PictureReaders.h"

namespace files {

DecodedPicturePtr DecodePicture(ByteSpan data, ReaderScope scope) {
  const PictureReader* reader = ReaderForContent(data, scope);
  return reader != nullptr ? reader->decode(data) : nullptr;
}

}  // namespace files
