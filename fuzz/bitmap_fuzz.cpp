// The Windows bitmap-file reader on arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "CheckAndDelete.h"
#include "files/BitmapFileReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CheckAndDelete(files::ReadBitmapFile(files::ByteSpan(data, size)));
  return 0;
}
