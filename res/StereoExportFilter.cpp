#include "res/StereoExportFilter.h"

#include <vector>

#include "files/FormatLists.h"
#include "files/StereoExport.h"
#include "res/DialogFilters.h"
#include "res/TextTable.h"

namespace res {
namespace {

constexpr KeyedText<std::string_view> kLabels[] = {
    {"mpo", "Stereo MPO"},
    {"jps", "Stereo JPS"},
    {"sbs", "Yonma-yon (sbs)"},
    {"sbs-cross", "Yonma-yon, o'ng chapda (sbs-cross)"},
    {"ou", "Ustma-ust (ou)"},
    {"sbs-half", "Yonma-yon, yarim kenglik (sbs-half)"},
    {"sbs-cross-half", "Yonma-yon, o'ng chapda, yarim kenglik (sbs-cross-half)"},
    {"ou-half", "Ustma-ust, yarim balandlik (ou-half)"},
    {"wiggle", "Tebranuvchi GIF (wiggle)"},
};

}  // namespace

std::string StereoExportLabel(std::string_view kindName) {
  // A kind added without its words still shows by its name, never as an
  // empty filter; the tests hold every kind to a row.
  if (const char* label = TextFor(kLabels, kindName, nullptr)) return label;
  return std::string(kindName);
}

std::string StereoExportDialogFilter() {
  std::vector<std::string> layoutPatterns;
  for (const std::string& extension : files::SaveExtensions()) layoutPatterns.push_back('*' + extension);
  std::string filter;
  for (const files::StereoExportKind& kind : files::StereoExportKinds()) {
    const std::vector<std::string> own{'*' + std::string(kind.suffix)};
    filter += FilterEntry(StereoExportLabel(kind.name), kind.anyPictureFormat ? layoutPatterns : own);
  }
  return filter + "|";
}

}  // namespace res
