#pragma once
#include <QList>
#include <QKeySequence>

#include "app/KeyCommands.h"

namespace qthost {

// The key sequences a binding of app/KeyCommands.h stands for in Qt: the
// window's action of the binding's command takes them as its shortcuts, so
// the one key table drives both the keys and what the menus show.
QList<QKeySequence> KeySequencesOf(const app::KeyBinding& binding);

}  // namespace qthost
