#pragma once
#include <optional>
#include <span>
#include <string>

// The composer's keyboard: which key runs which command. A host maps its
// toolkit's key codes onto Key and passes the command on to
// CComposerDlg::OnCommand, as the button or menu item of that id would.
namespace app {

// The keys the composer knows, by their unshifted meaning: a host reports
// "{" as Shift + BracketLeft, whatever the keyboard layout.
enum class Key {
  Left, Right, Up, Down, BracketLeft, BracketRight, E, F, O, S, T, Y, Z, F1,
  Minus, Equal, PageUp, PageDown, Home, End, Insert, Delete,
};

enum KeyModifier : unsigned { kNoModifier = 0, kShift = 1u << 0, kCtrl = 1u << 1 };

struct KeyBinding {
  Key key;
  unsigned modifiers;  // KeyModifier bits, matched exactly
  int command;         // 0: reserved for a command still to come
};

// The whole table, one row per key and modifiers.
std::span<const KeyBinding> KeyBindings();

// The command the key runs, if any.
std::optional<int> CommandForKey(Key key, unsigned modifiers);

// How menus and the documentation write a key with its modifiers
// ("Ctrl+Shift+O", "PgUp").
std::string KeyText(const KeyBinding& binding);

// How a menu shows the key of a command ("Ctrl+O"), empty if it has none.
std::string ShortcutText(int command);

}  // namespace app
