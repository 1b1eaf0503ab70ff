/*
 * Turns report rows, each a list of named fields, into CSV or JSON, picks the format from the file
 * name's suffix and writes the text atomically. CheckReportWritable tests a destination by opening
 * a temporary file and abandoning it. CSV follows RFC 4180 quoting with CRLF line ends. JSON
 * output escapes quotes, backslashes and control characters, and replaces each byte that is not
 * part of well-formed UTF-8.
 */
#include "cli/BatchReport.h"

#include <cctype>
#include <cstdio>
#include <span>

#include "files/AtomicFile.h"
#include "files/PictureWriter.h"

namespace cli {
namespace {

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    // Quotes inside a field are doubled: a"b,c becomes "a""b,c".
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

// The length of the well-formed UTF-8 sequence at `at` (RFC 3629: no
// overlong forms, no surrogates, nothing past U+10FFFF); 0 when none
// starts there.
std::size_t Utf8SequenceAt(const std::string& text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the second byte's range
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // The second-byte ranges exclude overlong forms (after E0 and F0), UTF-16 surrogates (after
    // ED, which stops at 9F) and code points past U+10FFFF (after F4, which stops at 8F).
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    // Continuation bytes, C0, C1 and F5 to FF never start a sequence.
    return 0;
  }
  // A sequence cut off at the end of the text also counts as none.
  if (at + length > text.size() || byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
  }
  return length;
}

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (std::size_t at = 0; at < text.size();) {
    const char c = text[at];
    const unsigned char u = static_cast<unsigned char>(c);
    const std::size_t length = Utf8SequenceAt(text, at);
    if (length == 0) {
      out += "\\uFFFD";  // a byte of another encoding
      ++at;
      continue;
    }
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
      out += escaped;
    } else {
      out.append(text, at, length);
    }
    at += length;
  }
  return out + '"';
}

std::string Csv(const ReportRow& columns, const std::vector<ReportRow>& rows) {
  std::string text;
  const auto line = [&text](const ReportRow& row, bool names) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (i > 0) text += ',';
      text += CsvField(names ? row[i].name : row[i].value);
    }
    text += "\r\n";
  };
  line(columns, true);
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
      // A number field's text is written without quotes, so it must already be valid JSON; an
      // empty number becomes null.
      text += f.number ? (f.value.empty() ? "null" : f.value) : JsonString(f.value);
    }
    text += "}";
  }
  // With no rows the output is "[]" followed by a newline.
  return text + (rows.empty() ? "]\n" : "\n]\n");
}

}  // namespace

ReportFormat ReportFormatFor(const std::string& path) {
  constexpr std::string_view kJson = ".json";
  if (path.size() < kJson.size()) return ReportFormat::kCsv;
  for (std::size_t i = 0; i < kJson.size(); ++i) {
    // The suffix is compared case-insensitively: "out.JSON" gives JSON, and any name shorter than
    // ".json" gives CSV.
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(path[path.size() - kJson.size() + i])));
    if (c != kJson[i]) return ReportFormat::kCsv;
  }
  return ReportFormat::kJson;
}

std::string FormatReport(const ReportRow& columns, const std::vector<ReportRow>& rows, ReportFormat format) {
  return format == ReportFormat::kJson ? Json(rows) : Csv(columns, rows);
}

files::SaveResult WriteReport(const std::string& path, const ReportRow& columns, const std::vector<ReportRow>& rows) {
  return files::WriteTextAtomically(path, FormatReport(columns, rows, ReportFormatFor(path)));
}

files::SaveResult CheckReportWritable(const std::string& path) {
  files::AtomicFile file;
  // Not committed: the temporary goes when `file` does.
  const files::SaveError opened = file.Open(path);
  // Only a failed write carries a system error and its cause. Any other outcome, success included,
  // passes through with its error code alone.
  if (opened == files::SaveError::kWriteFailed) {
    return {opened, files::WriteFailureOf(file.SystemError()), file.SystemError()};
  }
  return {opened};
}

}  // namespace cli
