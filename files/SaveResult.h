#pragma once

namespace files {

// Why a picture was not saved.
enum class SaveError { kNone, kNoPicture, kNoEncoder, kNotAFile, kTooLarge, kNoMemory, kWriteFailed };

struct SaveResult {
  SaveError error = SaveError::kNone;
  bool ok() const { return error == SaveError::kNone; }
};

// A short sentence for the user, in the interface's language, saying that
// the picture was not saved and why ("" for kNone).
const char* SaveErrorText(SaveError error);

}  // namespace files
