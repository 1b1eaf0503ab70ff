// The folder the file dialogs start in.
#include <filesystem>

#include "app/ComposerDlg.h"

namespace app {

void CComposerDlg::RememberFoldersIn(LastFolderFile file) {
  folderFile_ = std::move(file);
  const std::string remembered = folderFile_->Read();
  if (!remembered.empty()) lastFolder_ = remembered;
}

void CComposerDlg::NoteFolderOf(const std::string& path) {
  try {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) return;
    std::string folder = absolute.parent_path().string();
    if (folder.empty() || folder == lastFolder_) return;
    lastFolder_ = std::move(folder);
    if (folderFile_) folderFile_->Write(lastFolder_);
  } catch (const std::bad_alloc&) {
    // Not remembering a folder costs the user a click, never the open.
  }
}

}  // namespace app
