#pragma once
#include <QString>

#include "res/WindowTexts.h"

namespace qthost {

// A text of the window's catalog as Qt takes it.
inline QString TextOf(res::TextId id) { return QString::fromUtf8(res::Text(id)); }

}  // namespace qthost
