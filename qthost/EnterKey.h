#pragma once
class QKeyEvent;
class QWidget;

namespace qthost {

// Enter's meaning in every window of the program: it presses the focused
// push button. Elsewhere the composer lets it do nothing and a dialog
// gives it to its template's default button, so that Enter never ends the
// program or makes a choice the user did not point at.
bool IsEnterKey(const QKeyEvent& event);  // Return, or the keypad's Enter, unmodified
// Presses the window's focused push button; false when no push button has
// the focus.
bool PressFocusedPushButton(const QWidget& window);

}  // namespace qthost
