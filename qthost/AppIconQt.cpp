/*
 * Makes Qt images and a window icon from the application icon's square images, each read in place
 * as ARGB32 and then copied so that the result owns its pixels.
 */
#include "qthost/AppIconQt.h"

#include <QPixmap>

namespace qthost {

QImage IconImageOf(const res::IconImage& image) {
  // A size of 16 needs at least 256 pixels; fewer pixels, or a size of zero or less, gives a null
  // image.
  if (image.size <= 0 || image.pixels.size() < static_cast<std::size_t>(image.size) * image.size)
    return QImage();
  // Blue, green, red, alpha bytes are a little-endian 0xAARRGGBB word.
  const QImage view(reinterpret_cast<const uchar*>(image.pixels.data()), image.size, image.size,
                    image.size * 4, QImage::Format_ARGB32);
  return view.copy();
}

QIcon WindowIconOf(res::HICON icon) {
  QIcon result;
  if (icon == nullptr) return result;
  for (const res::IconImage* image : {&icon->large, &icon->small}) {
    const QImage q = IconImageOf(*image);
    // An image that fails that check is left out of the icon.
    if (!q.isNull()) result.addPixmap(QPixmap::fromImage(q));
  }
  return result;
}

}  // namespace qthost
