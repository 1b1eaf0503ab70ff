#pragma once
#include <string>

#include <QStringList>

namespace qthost {

// The program's filter form, "Description|pattern;pattern|...||", as Qt's
// name filters, "Description (pattern pattern)". The description is kept as
// written (it may hold its own parenthesised list, which the file dialog
// shows while it matches by the patterns that follow).
QStringList ToQtNameFilters(const std::string& filter);

}  // namespace qthost
