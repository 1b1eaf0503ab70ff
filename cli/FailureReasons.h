#pragma once
#include <string>

#include <cstdint>

#include "compose/JobMemory.h"
#include "files/DeclaredSize.h"
#include "files/PictureLimits.h"
#include "files/SaveResult.h"
#include "files/StereoFile.h"

namespace cli {

// Why the composer's loader refused a picture file, in a few words: the
// loader itself only says no, so the file is looked at again here (what it
// is, whether it can be opened, what its name makes of it, how it begins).
std::string WhyPictureUnread(const std::string& path, std::int64_t maxPixels = files::kMaxPicturePixels);

// Why a stereo file gave no pair, as the stereo reader's status and its
// refusal say.
std::string WhyStereoUnread(const std::string& path, const files::StereoLoad& load);

// A picture (or a view) refused for its size, with the limit.
std::string WhyTooLarge(const files::PictureSize& size, std::int64_t maxPixels);

// A picture whose decoding ran out of memory: a shortage, not a fault of
// the file.
inline constexpr const char* kShortOfMemoryToDecode =
    "there is not enough memory to decode it (the file may well be sound; free memory or raise the limit)";

// A job refused for the memory it would need, with both figures.
std::string WhyNotEnoughMemory(const compose::MemoryVerdict& memory);

// Why a save wrote nothing; a failed write says what the system gave as
// its cause.
std::string WhyNotSaved(const files::SaveResult& result);
std::string WhyNotSaved(files::SaveError error);

// The extensions the encoders take, for a message: ".bmp, .dib, ...".
std::string EncoderExtensions();

}  // namespace cli
