#include "qthost/StereoApp.h"

#include <QApplication>

#include "qthost/AppIconQt.h"
#include "qthost/ComposerWindow.h"

namespace qthost {

bool CStereoApp::InitInstance(int& argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tavrin"));
  QApplication::setWindowIcon(WindowIconOf(&res::LoadAppIcon()));
  {
    ComposerWindow composer;  // no parent: the application's main window
    composer.Run();
  }
  return false;
}

}  // namespace qthost
