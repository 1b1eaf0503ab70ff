#include "qthost/StereoApp.h"

#include <QApplication>

#include "qthost/AppIconQt.h"
#include "qthost/ComposerWindow.h"

namespace qthost {

bool CStereoApp::InitInstance(int& argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tavrin"));
  // Ties the window to the installed menu entry and its icons.
  QGuiApplication::setDesktopFileName(QStringLiteral("io.github.tavrin.Tavrin"));
  QApplication::setWindowIcon(WindowIconOf(&res::LoadAppIcon()));
  {
    ComposerWindow composer;  // no parent: the application's main window
    composer.Run();
  }
  return false;
}

}  // namespace qthost
