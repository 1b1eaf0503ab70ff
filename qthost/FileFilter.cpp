/*
 * Turns the program's pipe-separated filter string into Qt name filters, one per description and
 * pattern pair.
 */
#include "qthost/FileFilter.h"

#include <QString>

namespace qthost {

QStringList ToQtNameFilters(const std::string& filter) {
  const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
  QStringList result;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString& description = parts[i];
    const QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // For example, "Images|*.png;*.jpg||" splits into four parts and gives just "Images (*.png
    // *.jpg)", because the third part is empty.
    if (description.isEmpty() || patterns.isEmpty()) break;  // "||" ends the list
    result.append(description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
  }
  return result;
}

}  // namespace qthost
