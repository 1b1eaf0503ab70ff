#pragma once
#include <functional>
#include <utility>

#include <QApplication>
#include <QTimer>
#include <QWidget>

// Acts on the next modal window from inside its event loop: polls the
// event loop (no sleeping) until a visible modal window other than `except`
// is up, then runs the action on it.
inline void WhenModalOpens(std::function<void(QWidget&)> action, const QWidget* except = nullptr,
                           int triesLeft = 10000) {
  QTimer::singleShot(0, [action = std::move(action), except, triesLeft]() mutable {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal != except && modal->isVisible()) {
      action(*modal);
      return;
    }
    if (triesLeft > 0) WhenModalOpens(std::move(action), except, triesLeft - 1);
  });
}

// The widget that has (or, in an inactive window, would have) the focus.
inline QWidget* FocusIn(QWidget& window) {
  QWidget* focus = window.focusWidget();
  return focus != nullptr ? focus : &window;
}
