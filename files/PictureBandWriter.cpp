/*
 * Connects pictures to band writers. WriteWithBands feeds a whole bitmap to any PictureBandWriter
 * as one band. GatheringWriter serves encoders that need the whole picture: Begin allocates a
 * bitmap, each band is copied below the last, and Finish passes the bitmap, with the metadata and
 * descriptor kept from Begin, to the stored function.
 */
#include "files/PictureBandWriter.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace files {
namespace {

class GatheringWriter final : public PictureBandWriter {
 public:
  explicit GatheringWriter(WholePictureWrite write) : write_(write) {}

  EncodeStatus Begin(draw::Size size, const PictureMetadata& metadata, int fd) override {
    // Begin must come first, since WriteRows and Finish use picture_.
    picture_.reset(draw::CreateBitmap(size.width, size.height, draw::Fill::Undefined));
    if (picture_ == nullptr) return EncodeStatus::kNoMemory;
    metadata_ = metadata;
    fd_ = fd;
    return EncodeStatus::kOk;
  }

  EncodeStatus WriteRows(const std::uint32_t* rows, std::size_t strideWords, int count) override {
    // Rows past the bottom are refused, so bands adding up to more than the height fail instead of
    // overrunning.
    if (count > picture_->Height() - next_) return EncodeStatus::kWriteFailed;
    std::uint32_t* pixels = picture_->MutablePixels();
    const std::size_t width = static_cast<std::size_t>(picture_->Width());
    for (int r = 0; r < count; ++r, ++next_) {
      // Copies width words (4 bytes each) from the band's stride position to row next_; the stride
      // may exceed the width.
      std::memcpy(pixels + static_cast<std::size_t>(next_) * width, rows + r * strideWords, width * 4);
    }
    return EncodeStatus::kOk;
  }

  EncodeStatus Finish() override {
    // With fewer rows than the height, the encoder is never called.
    if (next_ != picture_->Height()) return EncodeStatus::kWriteFailed;
    return write_(*picture_, metadata_, fd_);
  }

 private:
  WholePictureWrite write_;
  draw::OwnedBitmap picture_;
  PictureMetadata metadata_;
  int fd_ = -1;
  int next_ = 0;
};

}  // namespace

EncodeStatus WriteWithBands(PictureBandWriter& writer, const draw::Bitmap& image, const PictureMetadata& metadata,
                            int fd) {
  EncodeStatus status = writer.Begin({image.Width(), image.Height()}, metadata, fd);
  // A picture with zero height skips WriteRows and goes straight to Finish.
  if (status == EncodeStatus::kOk && image.Height() > 0) {
    status = writer.WriteRows(image.Pixels(), static_cast<std::size_t>(image.Width()), image.Height());
  }
  return status == EncodeStatus::kOk ? writer.Finish() : status;
}

std::unique_ptr<PictureBandWriter> GatheringBandWriter(WholePictureWrite write) {
  return std::make_unique<GatheringWriter>(write);
}

}  // namespace files
