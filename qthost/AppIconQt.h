#pragma once
#include <QIcon>
#include <QImage>

#include "res/AppIcon.h"

namespace qthost {

// One image of the application icon as a Qt image (a copy: icons are tiny).
QImage IconImageOf(const res::IconImage& image);
// The large and small images as one window icon; an empty icon for null.
QIcon WindowIconOf(res::HICON icon);

}  // namespace qthost
