#include "files/PictureDecoder.h"

#include "files/PictureReaders.h"

namespace files {

DecodedPicturePtr DecodePicture(ByteSpan data) {
  const PictureReader* reader = ReaderForContent(data);
  return reader != nullptr ? reader->decode(data) : nullptr;
}

}  // namespace files
