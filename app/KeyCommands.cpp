/*
 * Holds the fixed key-to-command table and answers the lookups on it: from a key press to a
 * command id, and from a command id back to the text of its key. The table is searched from its
 * first row, and a row matches only on the same key with exactly the same modifier bits, so the
 * first matching row decides. A command of 0 is reserved, so no key runs it and no text is shown
 * for it.
 */
#include "app/KeyCommands.h"

#include <array>

#include "res/ResourceIds.h"

namespace app {
namespace {

// The keypad's steps on the keys that point the same way; Shift takes the
// large step.
constexpr std::array kBindings{
    KeyBinding{Key::Left, kNoModifier, res::IDC_SHIFT_LEFT_SMALL},
    KeyBinding{Key::Right, kNoModifier, res::IDC_SHIFT_RIGHT_SMALL},
    KeyBinding{Key::Up, kNoModifier, res::IDC_SHIFT_UP_SMALL},
    KeyBinding{Key::Down, kNoModifier, res::IDC_SHIFT_DOWN_SMALL},
    KeyBinding{Key::Left, kShift, res::IDC_SHIFT_LEFT_LARGE},
    KeyBinding{Key::Right, kShift, res::IDC_SHIFT_RIGHT_LARGE},
    KeyBinding{Key::Up, kShift, res::IDC_SHIFT_UP_LARGE},
    KeyBinding{Key::Down, kShift, res::IDC_SHIFT_DOWN_LARGE},
    KeyBinding{Key::BracketLeft, kNoModifier, res::IDC_ROTATE_CCW_SMALL},
    KeyBinding{Key::BracketRight, kNoModifier, res::IDC_ROTATE_CW_SMALL},
    KeyBinding{Key::BracketLeft, kShift, res::IDC_ROTATE_CCW_LARGE},
    KeyBinding{Key::BracketRight, kShift, res::IDC_ROTATE_CW_LARGE},
    KeyBinding{Key::O, kCtrl, res::IDC_OPEN_FIRST},
    KeyBinding{Key::O, kCtrl | kShift, res::IDC_OPEN_STEREO_PAIR},
    KeyBinding{Key::S, kCtrl, res::IDC_SAVE_3D},
    KeyBinding{Key::E, kCtrl, res::IDM_EXPORT_STEREO},
    KeyBinding{Key::T, kCtrl, res::IDC_AUTO_ALIGN},
    KeyBinding{Key::Z, kCtrl, res::ID_EDIT_UNDO},
    KeyBinding{Key::Z, kCtrl | kShift, res::ID_EDIT_REDO},
    KeyBinding{Key::Y, kCtrl, res::ID_EDIT_REDO},
    KeyBinding{Key::Z, kNoModifier, res::ID_VIEW_LOUPE},
    KeyBinding{Key::F1, kNoModifier, res::ID_HELP},
    // Zoom on "-" and "=" (the "+" key); keystone: Page Up and Page Down
    // widen and narrow the top edge, End and Home lengthen and shorten the
    // right edge.
    KeyBinding{Key::Equal, kNoModifier, res::IDM_ZOOM_IN},
    KeyBinding{Key::Minus, kNoModifier, res::IDM_ZOOM_OUT},
    KeyBinding{Key::PageUp, kNoModifier, res::IDM_KEYSTONE_TOP_WIDER},
    KeyBinding{Key::PageDown, kNoModifier, res::IDM_KEYSTONE_TOP_NARROWER},
    KeyBinding{Key::End, kNoModifier, res::IDM_KEYSTONE_RIGHT_TALLER},
    KeyBinding{Key::Home, kNoModifier, res::IDM_KEYSTONE_RIGHT_SHORTER},
    // The lens: Insert grows the middle against the edges, Delete shrinks it.
    KeyBinding{Key::Insert, kNoModifier, res::IDM_LENS_MIDDLE_LARGER},
    KeyBinding{Key::Delete, kNoModifier, res::IDM_LENS_MIDDLE_SMALLER},
    // The saved frame's outline on F; Shift gives the frame up.
    KeyBinding{Key::F, kNoModifier, res::IDM_VIEW_SAVE_FRAME},
    KeyBinding{Key::F, kShift, res::IDM_RESET_SAVE_FRAME},
};

// One label per Key, as KeyText appends it after the modifier prefix.
std::string KeyName(Key key) {
  switch (key) {
    case Key::Left: return "Left";
    case Key::Right: return "Right";
    case Key::Up: return "Up";
    case Key::Down: return "Down";
    case Key::BracketLeft: return "[";
    case Key::BracketRight: return "]";
    case Key::E: return "E";
    case Key::F: return "F";
    case Key::O: return "O";
    case Key::S: return "S";
    case Key::T: return "T";
    case Key::Y: return "Y";
    case Key::Z: return "Z";
    case Key::F1: return "F1";
    case Key::Insert: return "Insert";
    case Key::Delete: return "Delete";
    case Key::Minus: return "-";
    case Key::Equal: return "=";
    case Key::PageUp: return "PgUp";
    case Key::PageDown: return "PgDown";
    case Key::Home: return "Home";
    case Key::End: return "End";
  }
  // A value outside the enum's cases leaves only the modifier prefix.
  return {};
}

}  // namespace

// A view of the static table, valid for the whole run.
std::span<const KeyBinding> KeyBindings() { return kBindings; }

std::optional<int> CommandForKey(Key key, unsigned modifiers) {
  for (const KeyBinding& b : kBindings) {
    // Exact equality: Ctrl+Shift+Z does not fall back to the Ctrl+Z row, so undo and redo stay
    // apart.
    if (b.key == key && b.modifiers == modifiers) {
      // The search stops at the first match, even a reserved one, rather than going on to later
      // rows.
      if (b.command == 0) return std::nullopt;
      return b.command;
    }
  }
  return std::nullopt;
}

std::string KeyText(const KeyBinding& binding) {
  std::string text;
  // Ctrl is always written before Shift, so {O, kCtrl | kShift} gives "Ctrl+Shift+O".
  if (binding.modifiers & kCtrl) text += "Ctrl+";
  if (binding.modifiers & kShift) text += "Shift+";
  return text + KeyName(binding.key);
}

std::string ShortcutText(int command) {
  for (const KeyBinding& b : kBindings) {
    // The first row wins: redo is listed under Ctrl+Shift+Z before Ctrl+Y, so menus show
    // "Ctrl+Shift+Z".
    if (b.command == command && command != 0) return KeyText(b);
  }
  return {};
}

}  // namespace app
