#include "files/PictureRows.h"

#include <cstring>
#include <new>

#include "files/FileBytes.h"
#include "files/PictureFile.h"
#include "files/PictureReaders.h"

namespace files {
namespace {

// A picture decoded whole, served by rows.
class WholePictureRows final : public PictureRows {
 public:
  explicit WholePictureRows(draw::OwnedBitmap picture) : picture_(std::move(picture)) {
    size_ = {picture_->Width(), picture_->Height()};
  }
  bool Read(std::uint32_t* dest, std::size_t strideWords, int rows) override {
    if (rows < 0 || rows > size_.height - next_) return false;
    for (int r = 0; r < rows; ++r, ++next_) {
      std::memcpy(dest + r * strideWords, picture_->Row(next_), static_cast<std::size_t>(size_.width) * 4);
    }
    return true;
  }

 private:
  draw::OwnedBitmap picture_;
  int next_ = 0;
};

// Rows decoded from a mapped file as they are read: the mapping lives as
// long as they do, and a file cut short under it fails the read.
class MappedRows final : public PictureRows {
 public:
  MappedRows(std::unique_ptr<FileBytes> file, std::unique_ptr<PictureRows> rows)
      : file_(std::move(file)), rows_(std::move(rows)) {
    size_ = rows_->size();
  }
  bool Read(std::uint32_t* dest, std::size_t strideWords, int rows) override {
    if (failed_) return false;
    failed_ = !rows_->Read(dest, strideWords, rows) || file_->CutShort();
    return !failed_;
  }

 private:
  std::unique_ptr<FileBytes> file_;  // outlives the decoder reading it
  std::unique_ptr<PictureRows> rows_;
  bool failed_ = false;
};

// The decoder that streams the file LoadPicture would read this way; null
// when none does.
std::unique_ptr<PictureRows> StreamingRows(const FileBytes& file, const std::string& path, draw::COLORREF background,
                                           ReaderScope scope) {
  const PictureReader* named = ReaderForName(path, scope);
  // Only rows that read by content (not the bitmap row, which wants its own
  // kind) may take another kind's content.
  if (named == nullptr || named->read != DecodeOverBackground) return nullptr;
  const PictureReader* content = ReaderForContent(file.Span(), scope);
  if (content == nullptr) return nullptr;
  if (content->maxFileBytes != 0 && file.Span().size() > content->maxFileBytes) return nullptr;
  if (IsJpegContent(*content)) return OpenJpegRows(file.Span());
  if (content->kind == pkPng) return OpenPngRows(file.Span(), background);
  if (content->kind == pkTiff) return OpenTiffRows(file.Span(), background);
  return nullptr;
}

}  // namespace

PictureRowsOpen OpenPictureRows(const std::string& path, std::int64_t maxPixels, draw::COLORREF background,
                                ReaderScope scope) {
  PictureRowsOpen open;
  try {
    const std::optional<PictureSize> declared = DeclaredSizeOfFile(path);
    if (declared && !PictureSizeAllowed(declared->width, declared->height, maxPixels)) {
      open.error = LoadError::kTooLarge;
      open.size = *declared;
      return open;
    }
    auto file = std::make_unique<FileBytes>();
    if (declared && file->Map(path)) {
      if (std::unique_ptr<PictureRows> rows = StreamingRows(*file, path, background, scope)) {
        if (static_cast<std::int64_t>(rows->size().width) * rows->size().height <= maxPixels) {
          open.rows = std::make_unique<MappedRows>(std::move(file), std::move(rows));
          return open;
        }
      }
    }
  } catch (const std::bad_alloc&) {
    open.error = LoadError::kNoMemory;
    return open;
  }
  LoadResult whole = LoadPicture(path, background, scope, maxPixels);
  open.error = whole.error;
  open.size = whole.size;
  if (whole.ok()) open.rows = std::make_unique<WholePictureRows>(std::move(whole.picture));
  return open;
}

}  // namespace files
