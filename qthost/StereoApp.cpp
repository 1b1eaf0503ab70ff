#include "qthost/StereoApp.h"

#include <QApplication>

#include <optional>
#include <string>
#include <vector>

#include "app/ComposerDlg.h"
#include "app/LastFolderFile.h"
#include "files/AtomicFile.h"
#include "app/Settings.h"

#include "qthost/AppIconQt.h"
#include "qthost/ComposerWindow.h"

namespace qthost {

bool CStereoApp::InitInstance(int& argc, char** argv) {
  QApplication application(argc, argv);
  // A save past `ulimit -f` fails with its notice instead of ending the window.
  files::ReportFileSizeLimitAsWriteError();
  QApplication::setApplicationName(QStringLiteral("Tavrin"));
  // Ties the window to the installed menu entry and its icons.
  QGuiApplication::setDesktopFileName(QStringLiteral("io.github.tavrin.Tavrin"));
  QApplication::setWindowIcon(WindowIconOf(&res::LoadAppIcon()));
  // What Qt leaves of the arguments: the stereo file or the two pictures
  // the desktop (or the user) passed.
  const std::vector<std::string> paths(argv + 1, argv + argc);
  {
    ComposerWindow composer;  // no parent: the application's main window
    if (std::optional<app::LastFolderFile> folder = app::LastFolderFile::FromEnvironment()) {
      composer.Composer().RememberFoldersIn(std::move(*folder));
    }
    if (std::optional<app::SettingsFile> settings = app::SettingsFile::FromEnvironment()) {
      composer.KeepSettingsIn(std::move(*settings));
    }
    composer.Run(paths);
  }
  return false;
}

}  // namespace qthost
