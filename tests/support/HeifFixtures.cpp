/*
 * Builds HEIF test files in memory. MakeHeif encodes pictures with libheif's HEVC encoder into a
 * byte vector, then reads the result back to learn each picture's item id. HeifBox and
 * StereoGroupBox build raw boxes by hand. WithGroupList splices a group list into the end of the
 * top-level meta box, patching the meta size and every in-file item offset that the insertion
 * pushes along. MakeSpatialHeif chains these steps: it encodes two pictures, picks their ids and
 * inserts a stereo group. Each libheif failure and each missing box surfaces as
 * std::runtime_error.
 */
#include "support/HeifFixtures.h"

#include <libheif/heif.h>

#include <cstring>
#include <stdexcept>

namespace fixtures {
namespace {

// Turns a libheif error result into an exception that carries the step's label and libheif's
// message, so a failure names the call it came from.
void Check(const heif_error& error, const char* what) {
  if (error.code != heif_error_Ok) throw std::runtime_error(std::string(what) + ": " + error.message);
}

// Writes the low 32 bits of value big-endian from index at; the vector must already hold at + 4
// bytes, because the indexing is unchecked. Example: 0x12345678 becomes 12 34 56 78.
void PutU32(Bytes& out, std::size_t at, std::uint64_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// Grows the vector by four bytes and fills them big-endian, so successive calls build a box body
// one field at a time.
void AppendU32(Bytes& out, std::uint32_t value) {
  out.resize(out.size() + 4);
  PutU32(out, out.size() - 4, value);
}

// Reads count bytes big-endian; bytes.at throws std::out_of_range when a read runs past the end.
// Example: 00 00 01 2C with count 4 gives 300.
std::uint64_t ReadBig(const Bytes& bytes, std::size_t at, int count) {
  std::uint64_t value = 0;
  for (int i = 0; i < count; ++i) value = (value << 8) | bytes.at(at + i);
  return value;
}

// Inverse of ReadBig: fills from the last byte backwards, shifting value down each step. Example:
// count 2 and 0x1234 put 0x34 at at + 1, then 0x12 at at.
void WriteBig(Bytes& bytes, std::size_t at, int count, std::uint64_t value) {
  for (int i = count - 1; i >= 0; --i, value >>= 8) bytes.at(at + i) = static_cast<std::uint8_t>(value);
}

struct Found {
  std::size_t at = 0;
  std::size_t size = 0;
};

// The first box of the type in [from, end): 32-bit sizes only, as libheif
// writes them.
Found FindBox(const Bytes& bytes, std::size_t from, std::size_t end, const char* type) {
  // Steps from box to box by each size field while a whole 8-byte header fits before end. The type
  // is compared before the size is checked, so a matching box is returned even when its size is 0
  // or 1. A non-matching size under 8 stops the walk, and so does running out of room; both cases
  // throw.
  for (std::size_t at = from; at + 8 <= end;) {
    const std::size_t size = ReadBig(bytes, at, 4);
    if (std::memcmp(bytes.data() + at + 4, type, 4) == 0) return {at, size};
    if (size < 8) break;
    at += size;
  }
  throw std::runtime_error(std::string("no box ") + type);
}

// Moves every file offset the item location box gives (items stored in
// the file itself, construction method 0) that lies past `from` by delta.
void MoveItemOffsets(Bytes& bytes, const Found& iloc, std::size_t from, std::size_t delta) {
  // Skips the size and type to reach the version byte, then skips the version and the three flag
  // bytes.
  std::size_t at = iloc.at + 8;
  const int version = bytes.at(at);
  at += 4;
  // The field widths come as nibbles: offset size and length size in one byte, base offset size
  // and index size in the next. The index size exists only from version 1 on.
  const int offsetSize = bytes.at(at) >> 4, lengthSize = bytes.at(at) & 15;
  const int baseSize = bytes.at(at + 1) >> 4, indexSize = version >= 1 ? bytes.at(at + 1) & 15 : 0;
  at += 2;
  // The item count is 16 bits before version 2 and 32 bits from version 2 on, and the item ids
  // below follow the same rule.
  const std::size_t count = ReadBig(bytes, at, version < 2 ? 2 : 4);
  at += version < 2 ? 2 : 4;
  // Shifts a size-byte field by delta when its value is at or past from. Example: from 500 and
  // delta 40 turn 620 into 660 and leave 300 alone. A zero-width field is absent and returns
  // false, which tells the caller that no base offset exists.
  const auto move = [&](std::size_t where, int size) {
    if (size == 0) return false;
    const std::uint64_t value = ReadBig(bytes, where, size);
    if (value >= from) WriteBig(bytes, where, size, value + delta);
    return true;
  };
  for (std::size_t item = 0; item < count; ++item) {
    at += version < 2 ? 2 : 4;  // item id
    int method = 0;
    // The construction method exists only from version 1 on, in the low four bits of a 16-bit
    // field. Version 0 items count as method 0, stored in the file.
    if (version >= 1) {
      method = static_cast<int>(ReadBig(bytes, at, 2) & 15);
      at += 2;
    }
    at += 2;  // data reference index
    // Only method 0 offsets are file positions. An extent offset is added to its item's base
    // offset, so when a base field exists only the base is shifted.
    const bool inFile = method == 0;
    const bool baseMoved = inFile && move(at, baseSize);
    at += baseSize;
    const std::size_t extents = ReadBig(bytes, at, 2);
    at += 2;
    for (std::size_t e = 0; e < extents; ++e) {
      at += indexSize;
      // Extent offsets are shifted here only when the item has no base field, because then they
      // are absolute file positions.
      if (inFile && !baseMoved) move(at, offsetSize);
      at += offsetSize + lengthSize;
    }
  }
}

// Writer callback for heif_context_write: userdata is the Bytes passed with the writer, and each
// piece is appended to it in turn.
heif_error AppendBytes(heif_context*, const void* data, std::size_t size, void* userdata) {
  auto* out = static_cast<Bytes*>(userdata);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
  return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

}  // namespace

// Encodes each picture in order on one context with one encoder, then writes the context out and
// reads the result back to fill ids. It throws if the reread lists a different number of top-level
// pictures than were given.
Bytes MakeHeif(const std::vector<HeifPicture>& pictures, std::vector<std::uint32_t>& ids, std::size_t primary,
               int quality) {
  heif_context* context = heif_context_alloc();
  heif_encoder* encoder = nullptr;
  Check(heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder), "encoder");
  Check(heif_encoder_set_lossy_quality(encoder, quality), "quality");
  ids.clear();
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const HeifPicture& picture = pictures[i];
    bool alpha = false;
    // Stops at the first pixel whose alpha is below 255, so fully opaque pictures are encoded
    // without an alpha channel.
    for (int y = 0; y < picture.height && !alpha; ++y) {
      for (int x = 0; x < picture.width && !alpha; ++x) alpha = (picture.argb(x, y) >> 24) != 0xFF;
    }
    heif_image* image = nullptr;
    Check(heif_image_create(picture.width, picture.height, heif_colorspace_RGB,
                            alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, &image),
          "image");
    Check(heif_image_add_plane(image, heif_channel_interleaved, picture.width, picture.height, 8), "plane");
    int stride = 0;
    std::uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    for (int y = 0; y < picture.height; ++y) {
      // libheif's stride can exceed width times channels, so each row starts at its own stride
      // offset rather than right after the previous row.
      std::uint8_t* p = plane + static_cast<std::size_t>(y) * stride;
      for (int x = 0; x < picture.width; ++x) {
        const std::uint32_t argb = picture.argb(x, y);
        *p++ = static_cast<std::uint8_t>(argb >> 16);
        *p++ = static_cast<std::uint8_t>(argb >> 8);
        *p++ = static_cast<std::uint8_t>(argb);
        // Alpha comes last, matching the RGBA interleaved layout that was chosen when any pixel
        // was translucent.
        if (alpha) *p++ = static_cast<std::uint8_t>(argb >> 24);
      }
    }
    if (!picture.icc.empty()) {
      Check(heif_image_set_raw_color_profile(image, "prof", picture.icc.data(), picture.icc.size()), "profile");
    }
    heif_encoding_options* options = heif_encoding_options_alloc();
    // The orientation number is passed to libheif unchanged as a heif_orientation.
    options->image_orientation = static_cast<heif_orientation>(picture.orientation);
    heif_image_handle* handle = nullptr;
    Check(heif_context_encode_image(context, image, encoder, options, &handle), "encode");
    heif_encoding_options_free(options);
    if (picture.exifOrientation != 0) {
      // A big-endian TIFF header and one entry: Orientation, a short.
      Bytes exif = {'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1};
      exif.push_back(0);
      exif.push_back(static_cast<std::uint8_t>(picture.exifOrientation));
      exif.insert(exif.end(), 6, 0);  // rest of the value, then no next directory
      Check(heif_context_add_exif_metadata(context, handle, exif.data(), static_cast<int>(exif.size())), "exif");
    }
    // A primary index past the last picture marks no picture as primary.
    if (i == primary) Check(heif_context_set_primary_image(context, handle), "primary");
    heif_image_handle_release(handle);
    heif_image_release(image);
  }
  heif_encoder_release(encoder);
  Bytes out;
  // The writer is zero-initialised, then given API version 1 and AppendBytes, which collects the
  // whole file into out.
  heif_writer writer{};
  writer.writer_api_version = 1;
  writer.write = AppendBytes;
  Check(heif_context_write(context, &writer, &out), "write");
  heif_context_free(context);
  // libheif 1.15 tells no handle's item id: the file read back lists its
  // pictures in the order they were added.
  heif_context* reread = heif_context_alloc();
  // The reread context reads out without copying it, so out must stay unchanged until the reread
  // context is freed just below.
  Check(heif_context_read_from_memory_without_copy(reread, out.data(), out.size(), nullptr), "read back");
  // Sizes ids to the top-level picture count, then lets libheif fill the ids in the order the
  // pictures were added.
  ids.resize(static_cast<std::size_t>(heif_context_get_number_of_top_level_images(reread)));
  heif_context_get_list_of_top_level_image_IDs(reread, ids.data(), static_cast<int>(ids.size()));
  heif_context_free(reread);
  if (ids.size() != pictures.size()) throw std::runtime_error("pictures lost");
  return out;
}

// The header is 8 bytes, or 16 when the size is 64-bit. k32Bit writes 8 plus the body length;
// kToEnd writes 0, meaning the box runs to the end of the file; k64Bit writes 1 and then a 64-bit
// size after the type. Example: a 20-byte body as k64Bit gives a high word of 0 and a low word of
// 36. Only the first four characters of type are copied.
Bytes HeifBox(const std::string& type, const Bytes& body, BoxSize size) {
  Bytes box;
  const std::size_t header = size == BoxSize::k64Bit ? 16 : 8;
  box.resize(header);
  PutU32(box, 0, size == BoxSize::kToEnd ? 0 : size == BoxSize::k64Bit ? 1 : header + body.size());
  std::memcpy(box.data() + 4, type.data(), 4);
  if (size == BoxSize::k64Bit) {
    PutU32(box, 8, 0);
    PutU32(box, 12, header + body.size());
  }
  box.insert(box.end(), body.begin(), body.end());
  return box;
}

Bytes StereoGroupBox(const std::vector<std::uint32_t>& entities, BoxSize size) {
  Bytes body;
  AppendU32(body, 0);  // version and flags
  // Every group made here carries the same fixed id.
  AppendU32(body, 1000);  // the group's own id
  AppendU32(body, static_cast<std::uint32_t>(entities.size()));
  for (const std::uint32_t id : entities) AppendU32(body, id);
  return HeifBox("ster", body, size);
}

// Patches the copy before inserting. The item offsets and the meta size are rewritten at positions
// taken from the unchanged file: iloc lies before metaEnd, so the insertion does not move it,
// while every byte from metaEnd on moves by the length of grpl. The search for iloc starts 12
// bytes into meta, past its full-box header.
Bytes WithGroupList(const Bytes& heif, const Bytes& grpl) {
  Bytes out = heif;
  const Found meta = FindBox(out, 0, out.size(), "meta");
  const std::size_t metaEnd = meta.at + meta.size;
  MoveItemOffsets(out, FindBox(out, meta.at + 12, metaEnd, "iloc"), metaEnd, grpl.size());
  PutU32(out, meta.at, meta.size + grpl.size());
  out.insert(out.begin() + static_cast<std::ptrdiff_t>(metaEnd), grpl.begin(), grpl.end());
  return out;
}

Bytes MakeSpatialHeif(const HeifPicture& left, const HeifPicture& right, bool leftItemFirst, int quality) {
  std::vector<std::uint32_t> ids;
  // leftItemFirst sets the encoding order and so the item order. The first picture encoded becomes
  // the primary one.
  const Bytes plain = leftItemFirst ? MakeHeif({left, right}, ids, 0, quality) : MakeHeif({right, left}, ids, 0, quality);
  const std::uint32_t leftId = leftItemFirst ? ids[0] : ids[1];
  const std::uint32_t rightId = leftItemFirst ? ids[1] : ids[0];
  return WithGroupList(plain, HeifBox("grpl", StereoGroupBox({leftId, rightId})));
}

}  // namespace fixtures
