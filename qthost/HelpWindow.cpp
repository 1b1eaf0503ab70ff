#include "qthost/HelpWindow.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "qthost/WindowTextQt.h"

namespace qthost {

QString HelpWindow::PagePath() { return QStringLiteral(":/help/tavrin-help.html"); }

HelpWindow::HelpWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
  setWindowTitle(TextOf(res::TextId::kHelpTitle));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  browser_ = new QTextBrowser(this);
  // Links to the page's own sections stay here; others open outside.
  browser_->setOpenExternalLinks(true);
  browser_->setSource(QUrl(QStringLiteral("qrc") + PagePath()));
  layout->addWidget(browser_);
  // As large as reads well, never larger than the screen's free area.
  const QRect area = (owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen())->availableGeometry();
  resize(QSize(760, 900).boundedTo(area.size() - QSize(40, 80)));
}

void HelpWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace qthost
