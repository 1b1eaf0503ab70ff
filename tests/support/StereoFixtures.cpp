#include "support/StereoFixtures.h"

#include <stdexcept>

namespace fixtures {
namespace {

void PutBE16(StereoBytes& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v >> 8));
  b.push_back(static_cast<std::uint8_t>(v));
}

void PutBE32(StereoBytes& b, std::uint32_t v) {
  PutBE16(b, v >> 16);
  PutBE16(b, v & 0xFFFF);
}

class OrderedWriter {
 public:
  OrderedWriter(StereoBytes& out, bool bigEndian) : out_(out), big_(bigEndian) {}
  void U16(std::uint32_t v) {
    if (big_) {
      PutBE16(out_, v);
    } else {
      out_.push_back(static_cast<std::uint8_t>(v));
      out_.push_back(static_cast<std::uint8_t>(v >> 8));
    }
  }
  void U32(std::uint32_t v) {
    if (big_) {
      U16(v >> 16);
      U16(v & 0xFFFF);
    } else {
      U16(v & 0xFFFF);
      U16(v >> 16);
    }
  }

 private:
  StereoBytes& out_;
  bool big_;
};

// The JPEG file with one more segment right after its start marker.
StereoBytes WithSegment(const StereoBytes& jpeg, std::uint8_t marker, const StereoBytes& body) {
  if (jpeg.size() < 2 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) throw std::invalid_argument("not a JPEG file");
  StereoBytes out = {0xFF, 0xD8, 0xFF, marker};
  PutBE16(out, static_cast<std::uint32_t>(body.size() + 2));
  out.insert(out.end(), body.begin(), body.end());
  out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
  return out;
}

// Where the byte-order mark lands in the file: start marker, segment
// marker and length, "MPF\0".
constexpr std::uint32_t kMarkAt = 2 + 4 + 4;
// Mark and magic, first field list offset, three fields, next list offset.
constexpr std::uint32_t kEntriesAt = 8 + 2 + 3 * 12 + 4;

StereoBytes MpfBody(const std::vector<MpoEntry>& entries, bool bigEndian) {
  StereoBytes body = {'M', 'P', 'F', 0};
  OrderedWriter w(body, bigEndian);
  body.push_back(bigEndian ? 'M' : 'I');
  body.push_back(bigEndian ? 'M' : 'I');
  w.U16(42);
  w.U32(8);
  w.U16(3);
  w.U16(0xB000);  // version "0100"
  w.U16(7);
  w.U32(4);
  body.insert(body.end(), {'0', '1', '0', '0'});
  w.U16(0xB001);  // number of pictures
  w.U16(4);
  w.U32(1);
  w.U32(static_cast<std::uint32_t>(entries.size()));
  w.U16(0xB002);  // the entries
  w.U16(7);
  w.U32(static_cast<std::uint32_t>(entries.size() * 16));
  w.U32(kEntriesAt);
  w.U32(0);  // no further field list
  for (const MpoEntry& e : entries) {
    w.U32(e.attribute);
    w.U32(e.size);
    w.U32(e.offset);
    w.U16(e.depends[0]);
    w.U16(e.depends[1]);
  }
  return body;
}

}  // namespace

StereoBytes MakeMpo(const std::vector<MpoPicture>& pictures, const MpoOptions& options) {
  if (pictures.empty()) throw std::invalid_argument("no pictures");
  std::vector<MpoEntry> entries(pictures.size());
  // The segment's size does not depend on the values, so the first
  // picture's size is known before they are.
  const std::size_t firstSize = pictures[0].jpeg.size() + 4 + MpfBody(entries, options.bigEndian).size();
  std::size_t at = firstSize;
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    entries[i].attribute = pictures[i].attribute;
    entries[i].size = static_cast<std::uint32_t>(i == 0 ? firstSize : pictures[i].jpeg.size());
    entries[i].offset = i == 0 ? 0 : static_cast<std::uint32_t>(at - kMarkAt);
    if (i > 0) at += pictures[i].jpeg.size();
  }
  if (options.tamper) options.tamper(entries);
  StereoBytes out = WithSegment(pictures[0].jpeg, 0xE2, MpfBody(entries, options.bigEndian));
  for (std::size_t i = 1; i < pictures.size(); ++i) out.insert(out.end(), pictures[i].jpeg.begin(), pictures[i].jpeg.end());
  return out;
}

StereoBytes WithJpsDescriptor(const StereoBytes& jpeg, std::uint32_t descriptor) {
  StereoBytes body = {'_', 'J', 'P', 'S', 'J', 'P', 'S', '_'};
  PutBE16(body, 4);
  PutBE32(body, descriptor);
  PutBE16(body, 0);  // no comment
  return WithSegment(jpeg, 0xE3, body);
}

}  // namespace fixtures
