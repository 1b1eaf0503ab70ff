#include <gtest/gtest.h>

#include "files/PictureKind.h"

namespace {

using files::DetectPictureKind;
using files::PictureKind;

TEST(DetectPictureKind, DecidesByFirstOccurrencePastTheStart) {
  const struct {
    const char* path;
    PictureKind kind;
  } cases[] = {
      {"/home/a/photo.jpg", files::pkJpeg},
      {"/home/a/PHOTO.JPEG", files::pkJpeg},
      {"/home/a/photo.jpeg", files::pkJpeg},
      {"/home/a/Picture.Bmp", files::pkBitmap},
      {"/home/a/app.ico", files::pkIcon},
      {"/home/a/anim.gif", files::pkGif},
      // The order BMP, ICO, JPG/JPEG, GIF decides, wherever the text stands.
      {"/home/SCANS.BMP/photo.jpg", files::pkBitmap},
      {"/home/scans.bmp/anim.gif", files::pkBitmap},
      {"/home/a/PHOTO.JPG.GIF", files::pkJpeg},
      {"/home/a/photo.gif.jpeg", files::pkJpeg},
      {"/icons.ico/x.jpeg", files::pkIcon},
      {"/home/a/photo.bmpx", files::pkBitmap},
      // Only a first occurrence past position 0 counts.
      {".GIF", files::pkUnknown},
      {".gif", files::pkUnknown},
      {".BMP/a.BMP", files::pkUnknown},
      {".BMP/a.gif", files::pkGif},
      {".jpg.jpeg", files::pkJpeg},  // ".JPG" only at 0, then ".JPEG" at 4
      {"x.gif", files::pkGif},
      // Nothing the program reads.
      {"/home/a/photo.png", files::pkUnknown},
      {"/home/a/scan.TIF", files::pkUnknown},
      {"/home/a/README", files::pkUnknown},
      {"", files::pkUnknown},
      {"/home/a/photo.jp g", files::pkUnknown},
      // Stereo files open only through the stereo command: the name rule
      // knows them no more than before.
      {"/home/a/pair.mpo", files::pkUnknown},
      {"/home/a/PAIR.JPS", files::pkUnknown},
      {"/home/a/pair.mpo.jpg", files::pkJpeg},
  };
  for (const auto& c : cases) EXPECT_EQ(DetectPictureKind(c.path), c.kind) << c.path;
}

}  // namespace
