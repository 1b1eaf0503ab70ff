#pragma once
#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <QtTest>

#include "app/ComposerDlg.h"
#include "qthost/ComposerWindow.h"

namespace qttest {

// Opens two 1600 x 1200 pictures whose every pixel differs from its
// neighbours (and the second from the first), written as BMP into dir, as
// the first and second picture of the window.
inline bool OpenPatternPair(qthost::ComposerWindow& w, const QTemporaryDir& dir) {
  for (int slot : {1, 2}) {
    QImage picture(1600, 1200, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x)
        picture.setPixel(x, y, qRgb((x * 13 + y * 7 * slot) & 0xFF, (x * 5 + y * 3) & 0xFF, (x + y * 11 * slot) & 0xFF));
    const QString path = dir.filePath(QString("p%1.bmp").arg(slot));
    if (!picture.save(path) || !w.Composer().OpenPictureFile(slot, path.toStdString())) return false;
  }
  return true;
}

}  // namespace qttest
