#pragma once
class QAction;
class QWidget;

namespace qthost {

// Every widget that stands for a template control carries its id, so that
// placement, dispatch and tests find it the same way.
void TagControl(QWidget& control, int id);
// The id a widget was tagged with; -1 for none.
int ControlIdOf(const QWidget& control);
// The tagged descendant of root with that id; nullptr if there is none.
QWidget* FindControl(const QWidget& root, int id);

// Menu items carry their command the same way.
inline constexpr const char* kCommandProperty = "tavrinCommand";
// The menu item of the window that runs the command; nullptr if none.
QAction* FindMenuAction(const QWidget& window, int command);

}  // namespace qthost
