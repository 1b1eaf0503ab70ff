#include "qthost/KeyCommandsQt.h"

#include <QKeyEvent>

#include "app/KeyCommands.h"

namespace qthost {
namespace {

// Qt names a shifted key by what it types: "{" is Shift+[ on a US layout,
// and layouts differ, so both the bracket and the brace count with Shift.
std::optional<app::Key> KeyOf(int qtKey, bool& shifted) {
  switch (qtKey) {
    case Qt::Key_Left: return app::Key::Left;
    case Qt::Key_Right: return app::Key::Right;
    case Qt::Key_Up: return app::Key::Up;
    case Qt::Key_Down: return app::Key::Down;
    case Qt::Key_BracketLeft: return app::Key::BracketLeft;
    case Qt::Key_BracketRight: return app::Key::BracketRight;
    case Qt::Key_BraceLeft: shifted = true; return app::Key::BracketLeft;
    case Qt::Key_BraceRight: shifted = true; return app::Key::BracketRight;
    case Qt::Key_O: return app::Key::O;
    case Qt::Key_S: return app::Key::S;
    case Qt::Key_T: return app::Key::T;
    case Qt::Key_Y: return app::Key::Y;
    case Qt::Key_E: return app::Key::E;
    case Qt::Key_Z: return app::Key::Z;
    case Qt::Key_F1: return app::Key::F1;
    // "+" is the shifted "=" on most layouts and a key of its own on the
    // keypad: zoom in either way.
    case Qt::Key_Equal: return app::Key::Equal;
    case Qt::Key_Plus: return app::Key::Equal;
    case Qt::Key_Minus: return app::Key::Minus;
    case Qt::Key_PageUp: return app::Key::PageUp;
    case Qt::Key_PageDown: return app::Key::PageDown;
    case Qt::Key_Home: return app::Key::Home;
    case Qt::Key_End: return app::Key::End;
    default: return std::nullopt;
  }
}

}  // namespace

std::optional<int> CommandForKeyEvent(const QKeyEvent& event) {
  bool shifted = false;
  const std::optional<app::Key> key = KeyOf(event.key(), shifted);
  if (!key) return std::nullopt;
  // The keypad flag (arrows on some platforms) changes nothing; Alt and
  // Meta combinations belong to the menus and the desktop.
  const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
  if (modifiers & (Qt::AltModifier | Qt::MetaModifier)) return std::nullopt;
  unsigned bits = app::kNoModifier;
  if (shifted || (modifiers & Qt::ShiftModifier)) bits |= app::kShift;
  if (modifiers & Qt::ControlModifier) bits |= app::kCtrl;
  return app::CommandForKey(*key, bits);
}

}  // namespace qthost
