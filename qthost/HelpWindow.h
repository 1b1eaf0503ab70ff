#pragma once
#include <QString>
#include <QWidget>

class QTextBrowser;

namespace qthost {

// The guide in a window of the program's own: the help page, built into
// the program, in a browser that follows its links inside the page. A
// window beside the composer, not a dialog in front of it: the composer
// stays usable while the guide is open. Escape closes the guide only.
class HelpWindow : public QWidget {
  Q_OBJECT
 public:
  // The built-in page.
  static QString PagePath();

  explicit HelpWindow(QWidget* owner);
  QTextBrowser& Browser() { return *browser_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QTextBrowser* browser_ = nullptr;
};

}  // namespace qthost
