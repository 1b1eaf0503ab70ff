#include "cli/BatchReport.h"

#include <cctype>
#include <cstdio>
#include <span>

#include "files/AtomicFile.h"
#include "files/JpegEncoding.h"

namespace cli {
namespace {

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
      out += escaped;
    } else {
      out += c;  // UTF-8 passes as it is
    }
  }
  return out + '"';
}

std::string Csv(const std::vector<ReportRow>& rows) {
  std::string text;
  if (rows.empty()) return text;
  const auto line = [&text](const ReportRow& row, bool names) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (i > 0) text += ',';
      text += CsvField(names ? row[i].name : row[i].value);
    }
    text += "\r\n";
  };
  line(rows[0], true);
  for (const ReportRow& row : rows) line(row, false);
  return text;
}

std::string Json(const std::vector<ReportRow>& rows) {
  std::string text = "[";
  for (std::size_t r = 0; r < rows.size(); ++r) {
    text += r ? ",\n  {" : "\n  {";
    for (std::size_t i = 0; i < rows[r].size(); ++i) {
      const ReportField& f = rows[r][i];
      if (i > 0) text += ", ";
      text += JsonString(f.name);
      text += ": ";
      text += f.number ? (f.value.empty() ? "null" : f.value) : JsonString(f.value);
    }
    text += "}";
  }
  return text + (rows.empty() ? "]\n" : "\n]\n");
}

}  // namespace

ReportFormat ReportFormatFor(const std::string& path) {
  constexpr std::string_view kJson = ".json";
  if (path.size() < kJson.size()) return ReportFormat::kCsv;
  for (std::size_t i = 0; i < kJson.size(); ++i) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(path[path.size() - kJson.size() + i])));
    if (c != kJson[i]) return ReportFormat::kCsv;
  }
  return ReportFormat::kJson;
}

std::string FormatReport(const std::vector<ReportRow>& rows, ReportFormat format) {
  return format == ReportFormat::kJson ? Json(rows) : Csv(rows);
}

files::SaveError WriteReport(const std::string& path, const std::vector<ReportRow>& rows) {
  const std::string text = FormatReport(rows, ReportFormatFor(path));
  files::AtomicFile file;
  if (const files::SaveError opened = file.Open(path); opened != files::SaveError::kNone) return opened;
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  if (!files::WriteAllBytes(file.fd(), bytes)) return files::SaveError::kWriteFailed;
  return file.Commit();
}

}  // namespace cli
