#pragma once
#include <cstddef>

#include "files/ByteSpan.h"

namespace files {

// A run of bytes in a file.
struct ByteRange {
  std::size_t offset = 0;
  std::size_t size = 0;
};

// What the multi-picture index of a JPEG file says.
enum class MpoVerdict {
  kNoIndex,         // no multi-picture index: a plain JPEG file
  kSinglePicture,   // an index without two full-size pictures (thumbnails,
                    // a gain map): the file is its first picture
  kStereoPair,      // first and second hold the first two full-size pictures
  kRefused,         // an index that points outside the file, entries that
                    // overlap or refer in a loop, more than kMaxMpoEntries,
                    // or a chosen picture that is no JPEG
};

// Why an index was refused.
enum class MpoRefusal {
  kNone,
  kDamaged,         // a header or a field that cannot be read or makes no sense
  kTooManyEntries,  // more than kMaxMpoEntries
  kOutsideFile,     // an entry that points outside the file
  kOverlap,         // entries whose pictures overlap
  kLoop,            // entries that depend on each other in a loop
  kViewNotJpeg,     // a chosen picture that is no JPEG
};

struct MpoLayout {
  MpoVerdict verdict = MpoVerdict::kNoIndex;
  MpoRefusal refusal = MpoRefusal::kNone;  // for kRefused
  ByteRange first;
  ByteRange second;
};

// Cameras write two to a handful of entries; more is a file made to make
// the reader work.
constexpr std::size_t kMaxMpoEntries = 16;

// Reads the index that a multi-picture file (two views of a stereo camera)
// keeps in its first JPEG's APP2 "MPF" segment. Only the index and the
// pictures' frame headers are read: no picture is decoded.
//
// The pair is the first two full-size pictures by type (primary, or a
// multi-frame kind). When only one is typed so, a picture typed Undefined
// whose frame is the same size with as many colour components stands for
// the second view, as general-purpose libraries write stereo files; a gain
// map (marked as one in its own segments) never does.
MpoLayout ReadMpoLayout(ByteSpan file);

}  // namespace files
