/*
 * Decodes a picture file into this bitmap while it is still empty, drawing transparent parts over
 * the given background or, for kNoColor, the fill colour.
 */
#include "files/PictureFile.h"
#include "imaging/PixelBitmap.h"

namespace imaging {

bool CPixelBitmap::OpenPicture(const std::string& path, COLORREF background) {
  if (GetSafeHandle() != nullptr) return false;
  if (background == draw::kNoColor) background = m_fillColor;
  draw::HBITMAP picture = files::DecodePictureFile(path, background);
  if (picture == nullptr) return false;
  if (!Attach(picture)) {
    draw::DeleteBitmap(picture);
    return false;
  }
  return true;
}

}  // namespace imaging
