#pragma once
class QWidget;

namespace qthost {

// Every widget that stands for a template control carries its id, so that
// placement, dispatch and tests find it the same way.
void TagControl(QWidget& control, int id);
// The id a widget was tagged with; -1 for none.
int ControlIdOf(const QWidget& control);
// The tagged descendant of root with that id; nullptr if there is none.
QWidget* FindControl(const QWidget& root, int id);

}  // namespace qthost
