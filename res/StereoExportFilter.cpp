#include "res/StereoExportFilter.h"

#include <vector>

#include "files/FormatLists.h"
#include "files/StereoExport.h"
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

const char* StereoExportLabel(std::string_view kindName) {
  return TextFor(kLabels, kindName, "");
}

std::string StereoExportDialogFilter() {
  std::string layoutPatterns;
  std::vector<std::string> layoutShown;
  for (const std::string& extension : files::SaveExtensions()) {
    if (!layoutPatterns.empty()) layoutPatterns += ';';
    layoutPatterns += '*' + extension;
    layoutShown.push_back('*' + extension);
  }
  std::string filter;
  for (const files::StereoExportKind& kind : files::StereoExportKinds()) {
    const std::string own = '*' + std::string(kind.suffix);
    filter += StereoExportLabel(kind.name);
    filter += " (" + (kind.anyPictureFormat ? files::ListInWords(layoutShown, ", ") : own) + ")|";
    filter += (kind.anyPictureFormat ? layoutPatterns : own) + "|";
  }
  return filter + "|";
}

}  // namespace res
