#include "qthost/KeyCommandsQt.h"

#include <iterator>

namespace qthost {
namespace {

// The Qt keys that are each of the composer's keys. Qt names a shifted key
// by what it types: "{" is Shift+[ on a US layout, and layouts differ, so
// the brace is the bracket's key with Shift, whether or not Shift is
// reported with it. "+" is the shifted "=" on most layouts and a key of its
// own on the keypad: zoom in either way. (Qt matches a key of the keypad as
// the same key without the keypad's flag.)
struct QtKeyOf {
  app::Key key;
  Qt::Key qtKey;
  bool typesShift;  // the key only comes with Shift held
};

constexpr QtKeyOf kQtKeys[] = {
    {app::Key::Left, Qt::Key_Left, false},
    {app::Key::Right, Qt::Key_Right, false},
    {app::Key::Up, Qt::Key_Up, false},
    {app::Key::Down, Qt::Key_Down, false},
    {app::Key::BracketLeft, Qt::Key_BracketLeft, false},
    {app::Key::BracketLeft, Qt::Key_BraceLeft, true},
    {app::Key::BracketRight, Qt::Key_BracketRight, false},
    {app::Key::BracketRight, Qt::Key_BraceRight, true},
    {app::Key::E, Qt::Key_E, false},
    {app::Key::F, Qt::Key_F, false},
    {app::Key::O, Qt::Key_O, false},
    {app::Key::S, Qt::Key_S, false},
    {app::Key::T, Qt::Key_T, false},
    {app::Key::Y, Qt::Key_Y, false},
    {app::Key::Z, Qt::Key_Z, false},
    {app::Key::F1, Qt::Key_F1, false},
    {app::Key::Minus, Qt::Key_Minus, false},
    {app::Key::Equal, Qt::Key_Equal, false},
    {app::Key::Equal, Qt::Key_Plus, false},
    {app::Key::PageUp, Qt::Key_PageUp, false},
    {app::Key::PageDown, Qt::Key_PageDown, false},
    {app::Key::Home, Qt::Key_Home, false},
    {app::Key::End, Qt::Key_End, false},
    {app::Key::Insert, Qt::Key_Insert, false},
    {app::Key::Delete, Qt::Key_Delete, false},
};

}  // namespace

QList<QKeySequence> KeySequencesOf(const app::KeyBinding& binding) {
  QList<QKeySequence> sequences;
  const bool shift = (binding.modifiers & app::kShift) != 0;
  const Qt::KeyboardModifiers ctrl = (binding.modifiers & app::kCtrl) ? Qt::ControlModifier : Qt::NoModifier;
  for (const QtKeyOf& k : kQtKeys) {
    if (k.key != binding.key) continue;
    if (k.typesShift) {
      if (!shift) continue;
      // A layout may report the typed brace with Shift or without it.
      sequences.append(QKeySequence(QKeyCombination(ctrl | Qt::ShiftModifier, k.qtKey)));
      sequences.append(QKeySequence(QKeyCombination(ctrl, k.qtKey)));
      continue;
    }
    sequences.append(QKeySequence(QKeyCombination(ctrl | (shift ? Qt::ShiftModifier : Qt::NoModifier), k.qtKey)));
  }
  return sequences;
}

}  // namespace qthost
