/*
 * Recognises an unmodified Enter or Return and clicks the focused push button, for windows that
 * handle Enter themselves.
 */
#include "qthost/EnterKey.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

namespace qthost {

bool IsEnterKey(const QKeyEvent& event) {
  // Return with any modifier, even Shift, is not Enter; only the keypad's Enter may carry the
  // keypad flag.
  if (event.key() == Qt::Key_Return) return event.modifiers() == Qt::NoModifier;
  return event.key() == Qt::Key_Enter &&
         (event.modifiers() == Qt::KeypadModifier || event.modifiers() == Qt::NoModifier);
}

bool PressFocusedPushButton(const QWidget& window) {
  auto* button = qobject_cast<QPushButton*>(window.focusWidget());
  if (button == nullptr || !button->isEnabled() || !button->isVisible()) return false;
  button->click();
  return true;
}

}  // namespace qthost
