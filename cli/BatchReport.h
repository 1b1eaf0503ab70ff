#pragma once
#include <string>
#include <vector>

#include "files/SaveResult.h"

namespace cli {

// One cell of the batch report: its column, its text, and whether it is a
// number (written bare in JSON; an empty number is null there).
struct ReportField {
  std::string name;
  std::string value;
  bool number = false;
};
using ReportRow = std::vector<ReportField>;

enum class ReportFormat { kCsv, kJson };

// JSON for a name ending in ".json" (any case), CSV for every other.
ReportFormat ReportFormatFor(const std::string& path);

// The rows as CSV (a header line of the columns' names, then a line a row;
// fields quoted when they hold a comma, a quote or a line break, as RFC
// 4180 says) or as a JSON array of objects, one a row. Every row must have
// the columns' names. JSON is UTF-8 whatever the texts hold: a byte that is
// no part of well-formed UTF-8 (a file name of another encoding) becomes
// U+FFFD, the replacement character.
std::string FormatReport(const ReportRow& columns, const std::vector<ReportRow>& rows, ReportFormat format);

// Writes the report atomically, in the format its name asks for; a failed
// write says its cause.
files::SaveResult WriteReport(const std::string& path, const ReportRow& columns, const std::vector<ReportRow>& rows);

// Whether a report could be written there, found by starting one and
// leaving nothing behind.
files::SaveResult CheckReportWritable(const std::string& path);

}  // namespace cli
