#include "imaging/PixelBitmap.h"

#include <new>

#include "draw/PixelMemory.h"
#include "imaging/PixelRange.h"
#include "imaging/SharedPixelBuffers.h"

namespace imaging {

Pixel32* CPixelBitmap::s_sourcePixels = nullptr;
int CPixelBitmap::s_sourceCapacity = 0;
Pixel32* CPixelBitmap::s_destPixels = nullptr;
int CPixelBitmap::s_destCapacity = 0;
int CPixelBitmap::s_instanceCount = 0;

namespace {
constexpr int kInitialSharedPixels = 1000000;
}  // namespace

CPixelBitmap::CPixelBitmap(COLORREF fillColor) : m_fillColor(fillColor) {
  if (s_instanceCount == 0) {
    CreateSharedPixelBuffers(kInitialSharedPixels);
  }
  ++s_instanceCount;
}

CPixelBitmap::~CPixelBitmap() {
  if (--s_instanceCount == 0) {
    FreeSharedPixelBuffers();
  }
  // The base class deletes the picture.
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
  if (ReserveSourceForPicture()) ReadBitmapPixels(m_hObject, s_sourcePixels);
}

bool CPixelBitmap::ReserveSourceForPicture() {
  draw::BITMAPINFOHEADER header;
  const int height = MakeDibHeader(header);
  if (height == 0) return false;
  const std::size_t count = header.biSizeImage / 4;
  if (static_cast<std::uint64_t>(static_cast<unsigned>(s_sourceCapacity)) * 4 < header.biSizeImage) {
    // Contents left undefined: a read overwrites every pixel.
    GrowSharedSourcePixels(count, draw::Fill::Undefined);
  }
  return true;
}

bool FillPixels(Pixel32* buffer, int width, int height, COLORREF color) {
  if (buffer == nullptr) return false;
  FillPixelRange(buffer, PixelCountOf(width, height), color);
  return true;
}

}  // namespace imaging
