/*
 * Keeps control ids and menu commands in Qt dynamic properties and finds them by walking every
 * descendant of a widget, so a lookup returns the first match among duplicates.
 */
#include "qthost/ControlIds.h"

#include <QAction>
#include <QVariant>

#include <QVariant>
#include <QWidget>

namespace qthost {
namespace {
constexpr const char* kControlIdProperty = "tavrinControlId";
}

void TagControl(QWidget& control, int id) { control.setProperty(kControlIdProperty, id); }

int ControlIdOf(const QWidget& control) {
  bool ok = false;
  const int id = control.property(kControlIdProperty).toInt(&ok);
  // An untagged widget has no such property, so toInt fails and -1 comes back.
  return ok ? id : -1;
}

QWidget* FindControl(const QWidget& root, int id) {
  for (QWidget* child : root.findChildren<QWidget*>()) {
    if (ControlIdOf(*child) == id) return child;
  }
  return nullptr;
}

QAction* FindMenuAction(const QWidget& window, int command) {
  for (QAction* action : window.findChildren<QAction*>()) {
    const QVariant tag = action->property(kCommandProperty);
    if (tag.isValid() && tag.toInt() == command) return action;
  }
  return nullptr;
}

}  // namespace qthost
