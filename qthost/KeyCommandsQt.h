#pragma once
#include <optional>

class QKeyEvent;

namespace qthost {

// The composer command a key press runs (app/KeyCommands.h), if any.
std::optional<int> CommandForKeyEvent(const QKeyEvent& event);

}  // namespace qthost
