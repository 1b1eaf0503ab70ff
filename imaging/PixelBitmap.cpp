#include "imaging/PixelBitmap.h"

#include <new>

#include "draw/PixelMemory.h"
#include "imaging/PixelRange.h"

namespace imaging {

CPixelBitmap::CPixelBitmap(COLORREF fillColor, std::shared_ptr<WorkingArrays> arrays)
    : m_fillColor(fillColor), arrays_(std::move(arrays)) {}

// The base class deletes the picture; the arrays go with their last user.
CPixelBitmap::~CPixelBitmap() = default;

WorkingArrays& CPixelBitmap::workingArrays() {
  // A picture that only carries pixels (a load's, a copy's) never needs
  // arrays, so they are not made before a run asks for them.
  if (arrays_ == nullptr) arrays_ = std::make_shared<WorkingArrays>();
  return *arrays_;
}

int CPixelBitmap::MakeDibHeader(draw::BITMAPINFOHEADER& header, HBITMAP bitmap) const {
  if (bitmap == nullptr) bitmap = m_hObject;
  draw::Size size;
  if (!draw::DescribeBitmap(bitmap, size)) return 0;
  header.biSize = 40;
  header.biWidth = size.width;
  header.biHeight = -size.height;
  header.biPlanes = 1;
  header.biBitCount = 32;
  header.biCompression = draw::BI_RGB;
  // The drawing layer never makes a bitmap over kMaxBitmapPixels, so the
  // byte count fits its 32-bit field.
  header.biSizeImage = static_cast<std::uint32_t>(PixelCountOf(size.width, size.height) * 4);
  header.biClrUsed = 0;
  header.biClrImportant = 0;
  return size.height;
}

bool CPixelBitmap::CopyFrom(HBITMAP source) {
  if (source == nullptr) return false;
  draw::BITMAPINFOHEADER header;
  if (MakeDibHeader(header, source) == 0) return false;
  // The drawing layer shares the pixels until either picture is written,
  // which is a copy to every reader and costs no pixel traffic.
  HBITMAP copy = draw::CloneBitmap(source);
  if (copy == nullptr) return false;
  DeleteObject();
  return Attach(copy);
}

bool CPixelBitmap::CopyFrom(const CPixelBitmap* source) {
  if (source == nullptr) return false;
  return CopyFrom(source->m_hObject);
}

void CPixelBitmap::ReadPixels() {
  if (ReserveSourceForPicture()) ReadBitmapPixels(m_hObject, workingArrays().source());
}

bool CPixelBitmap::ReserveSourceForPicture() {
  draw::BITMAPINFOHEADER header;
  const int height = MakeDibHeader(header);
  if (height == 0) return false;
  const std::size_t count = header.biSizeImage / 4;
  WorkingArrays& arrays = workingArrays();
  if (static_cast<std::uint64_t>(static_cast<unsigned>(arrays.sourceCapacity())) * 4 < header.biSizeImage) {
    // Contents left undefined: a read overwrites every pixel.
    arrays.GrowSource(count, draw::Fill::Undefined);
  }
  return true;
}

bool FillPixels(Pixel32* buffer, int width, int height, COLORREF color) {
  if (buffer == nullptr) return false;
  FillPixelRange(buffer, PixelCountOf(width, height), color);
  return true;
}

}  // namespace imaging
