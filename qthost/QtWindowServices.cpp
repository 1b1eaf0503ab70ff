#include "qthost/QtWindowServices.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegion>
#include <QUrl>
#include <QWidget>

#include "dialogs/ModalDialog.h"
#include "qthost/AppIconQt.h"
#include "qthost/ControlIds.h"
#include "qthost/DialogView.h"
#include "qthost/FileFilter.h"
#include "qthost/HelpWindow.h"
#include "qthost/TextFit.h"
#include "qthost/WindowTextQt.h"
#include "res/ResourceIds.h"

namespace qthost {
namespace {

QRect ToQRect(const draw::Rect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

}  // namespace

QtWindowServices::QtWindowServices(QWidget& client)
    : client_(client), screen_(draw::kDialogFaceColor, client.devicePixelRatioF()) {}

bool QtWindowServices::FollowDevicePixelRatio() {
  const double ratio = client_.devicePixelRatioF();
  if (ratio == screen_.DeviceRatio()) return false;
  screen_.SetDeviceRatio(ratio);
  return true;
}

QtWindowServices::~QtWindowServices() = default;

void QtWindowServices::SetIcons(res::HICON icon) { client_.window()->setWindowIcon(WindowIconOf(icon)); }

void QtWindowServices::ShowMaximized() {
  QWidget* window = client_.window();
  // Before the window is first shown this only sets the state its showing
  // will take.
  window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
  if (!window->isVisible()) return;
  window->showMaximized();
}

void QtWindowServices::EndModalLoop(int result) {
  if (auto* dialog = qobject_cast<QDialog*>(client_.window())) {
    dialog->QDialog::done(result);
  } else {
    client_.window()->close();
  }
}

draw::Rect QtWindowServices::GetClientRect() { return draw::Rect{0, 0, client_.width(), client_.height()}; }

void QtWindowServices::SetControlPos(int id, int x, int y, int width, int height) {
  const draw::Rect rect{x, y, x + width, y + height};
  if (app::PaneScreen::IsPane(id)) {
    // Panes are no widgets: they are the client area's own pixels, so what
    // moved is repainted from the pane's new pixels and the uncovered
    // background.
    const draw::Rect old = screen_.ControlRect(id);
    screen_.PlaceControl(id, rect);
    if (old != rect) {
      client_.update(ToQRect(old));
      client_.update(ToQRect(rect));
    }
    return;
  }
  screen_.PlaceControl(id, rect);
  if (QWidget* control = FindControl(client_, id)) {
    // Qt keeps sizes at 0 or more; a negative extent hides the control as a
    // zero one would.
    control->setGeometry(x, y, width < 0 ? 0 : width, height < 0 ? 0 : height);
    control->raise();
    FitControlText(*control);
  }
}

void QtWindowServices::SetControlText(int id, const std::string& text) {
  if (auto* label = qobject_cast<QLabel*>(FindControl(client_, id))) {
    label->setText(QString::fromStdString(text));
    FitControlText(*label);
  }
}

void QtWindowServices::SetCheck(int id, bool checked) {
  // setChecked sends no clicked signal, so no command comes back.
  if (auto* box = qobject_cast<QAbstractButton*>(FindControl(client_, id))) box->setChecked(checked);
  if (QAction* item = FindMenuAction(*client_.window(), id)) item->setChecked(checked);
}

// Where the composer placed the control, as placed (also a negative extent).
draw::Rect QtWindowServices::GetControlRect(int id) { return screen_.ControlRect(id); }

void QtWindowServices::InvalidateRect(const draw::Rect& rect) {
  const draw::Rect clipped = draw::IntersectRect(rect, GetClientRect());
  if (clipped.IsEmpty()) return;
  screen_.Invalidate(clipped);
  // The next paint redraws, whole, every pane that the update rectangle
  // meets (edges that only touch count): Qt repaints those panes whole
  // too, so that one paint shows all the composer drew.
  QRegion region(ToQRect(clipped));
  const draw::Rect update = screen_.UpdateRect();
  for (int id : {res::IDC_COMPOSITE_PANE, res::IDC_FIRST_PANE, res::IDC_SECOND_PANE}) {
    const draw::Rect pane = screen_.ControlRect(id);
    if (pane.IsEmpty()) continue;
    if (pane.left <= update.right && update.left <= pane.right && pane.top <= update.bottom &&
        update.top <= pane.bottom) {
      region += ToQRect(pane);
    }
  }
  client_.update(region);
}

void QtWindowServices::InvalidateClient() { InvalidateRect(GetClientRect()); }

draw::Rect QtWindowServices::GetUpdateRect() { return screen_.UpdateRect(); }

void QtWindowServices::DefaultPaint() { screen_.DefaultPaint(); }

draw::Bitmap* QtWindowServices::GetPaneSurface(int paneId) {
  panesDrawn_.insert(paneId);
  return screen_.PaneSurface(paneId);
}

void QtWindowServices::PresentPane(int paneId) { client_.update(ToQRect(screen_.ControlRect(paneId))); }

bool QtWindowServices::IsIconic() { return client_.window()->isMinimized(); }

draw::Size QtWindowServices::GetIconSize() {
  const res::IconImage& large = res::LoadAppIcon().large;
  return draw::Size{large.size, large.size};
}

void QtWindowServices::PaintMinimizedIcon(res::HICON icon, int x, int y) { iconPaint_ = IconPaint{icon, x, y}; }

void QtWindowServices::BeginClientPaint() {
  iconPaint_.reset();
  panesDrawn_.clear();
}

void QtWindowServices::PaintClient(QPainter& painter) {
  if (iconPaint_) {
    painter.fillRect(client_.rect(), client_.palette().color(QPalette::Window));
    if (iconPaint_->icon != nullptr)
      painter.drawImage(QPoint(iconPaint_->x, iconPaint_->y), IconImageOf(iconPaint_->icon->large));
    return;
  }
  // Panes are drawn in the order they were last raised, so a pane placed
  // later covers an earlier one where they overlap.
  for (int id : screen_.StackingOrder()) {
    if (!app::PaneScreen::IsPane(id)) continue;
    const draw::Bitmap* pixels = screen_.PaneSurface(id);
    if (pixels == nullptr) continue;
    const draw::Rect at = screen_.ControlRect(id);
    // A view of the pane's own memory: its blue, green, red, spare bytes
    // are Qt's 32-bit RGB pixels on a little-endian machine. The pane's
    // memory changes with its size, so it is wrapped afresh every paint.
    QImage view(reinterpret_cast<const uchar*>(pixels->Pixels()), pixels->Width(), pixels->Height(),
                static_cast<qsizetype>(pixels->Width()) * 4, QImage::Format_RGB32);
    // Its pixels are the screen's device pixels, one to one.
    view.setDevicePixelRatio(screen_.DeviceRatio());
    painter.drawImage(QPoint(at.left, at.top), view);
  }
}

void QtWindowServices::BeginWaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }

void QtWindowServices::EndWaitCursor() { QApplication::restoreOverrideCursor(); }

void QtWindowServices::SetPointerShape(app::PointerShape shape) {
  static constexpr struct {
    app::PointerShape shape;
    Qt::CursorShape qt;
  } kShapes[] = {
      {app::PointerShape::kSizeHorizontal, Qt::SizeHorCursor}, {app::PointerShape::kSizeVertical, Qt::SizeVerCursor},
      {app::PointerShape::kSizeTopLeft, Qt::SizeFDiagCursor},  {app::PointerShape::kSizeTopRight, Qt::SizeBDiagCursor},
      {app::PointerShape::kMove, Qt::SizeAllCursor},
  };
  for (const auto& s : kShapes) {
    if (s.shape == shape) {
      if (client_.cursor().shape() != s.qt) client_.setCursor(s.qt);
      return;
    }
  }
  if (client_.testAttribute(Qt::WA_SetCursor)) client_.unsetCursor();
}

std::vector<std::string> QtWindowServices::ChooseFiles(const app::FileDialogRequest& request) {
  QFileDialog dialog(client_.window(),
                     TextOf(request.save ? res::TextId::kSaveDialogTitle : res::TextId::kOpenDialogTitle));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(request.save       ? QFileDialog::AnyFile
                     : request.multiple ? QFileDialog::ExistingFiles
                                        : QFileDialog::ExistingFile);
  if (request.save && !request.promptOverwrite) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (!request.startFolder.empty()) dialog.setDirectory(QFile::decodeName(request.startFolder.c_str()));
  const QStringList filters = ToQtNameFilters(request.filter);
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  if (!request.defaultExtension.empty()) dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
  std::vector<std::string> paths;
  if (dialog.exec() != QDialog::Accepted) return paths;
  if (request.chosenFilter != nullptr) {
    // With the details hidden the dialog names the filter without its
    // patterns.
    const QString chosen = dialog.selectedNameFilter();
    *request.chosenFilter = -1;
    for (qsizetype i = 0; i < filters.size(); ++i) {
      if (filters[i] == chosen || filters[i].left(filters[i].lastIndexOf(QStringLiteral(" ("))) == chosen) {
        *request.chosenFilter = static_cast<int>(i);
        break;
      }
    }
  }
  for (const QString& chosen : dialog.selectedFiles()) {
    std::string path = QFile::encodeName(QFileInfo(chosen).absoluteFilePath()).toStdString();
    if (!path.empty()) paths.push_back(std::move(path));
  }
  return paths;
}

bool QtWindowServices::RunFileDialog(const app::FileDialogRequest& request, std::string& path) {
  path.clear();
  if (fileDialogHandler_) return fileDialogHandler_(request, path);
  const std::vector<std::string> chosen = ChooseFiles(request);
  if (chosen.empty()) return false;
  path = chosen.front();
  return true;
}

bool QtWindowServices::RunFilesDialog(const app::FileDialogRequest& request, std::vector<std::string>& paths) {
  paths.clear();
  // A test's handler answers one file at a time.
  if (fileDialogHandler_) return app::WindowServices::RunFilesDialog(request, paths);
  paths = ChooseFiles(request);
  return !paths.empty();
}

int QtWindowServices::RunModal(dialogs::CModalDialog& dialog) {
  DialogView view(dialog, client_.window());
  return view.Run();
}

void QtWindowServices::ShowNotice(const std::string& caption, const std::string& text) {
  ShowNoticeWithDetails(caption, text, {});
}

namespace {

// QMessageBox's details button: "Batafsil..." while the details are hidden,
// "Yashirish..." while shown. The box writes its own name on every click,
// so the name is written again after it; each click turns the details over.
void NameDetailsButton(QAbstractButton& button) {
  button.setText(TextOf(res::TextId::kShowDetails));
  QObject::connect(
      &button, &QAbstractButton::clicked, &button,
      [&button, shown = false]() mutable {
        shown = !shown;
        button.setText(TextOf(shown ? res::TextId::kHideDetails : res::TextId::kShowDetails));
      },
      Qt::QueuedConnection);
}

}  // namespace

void QtWindowServices::ShowNoticeWithDetails(const std::string& caption, const std::string& text,
                                             const std::string& details) {
  QMessageBox box(QMessageBox::Warning, QString::fromStdString(caption), QString::fromStdString(text),
                  QMessageBox::NoButton, client_.window());
  // Behind the box's own details button, so the message reads as before.
  QPushButton* ok = box.addButton(TextOf(res::TextId::kUnderstood), QMessageBox::AcceptRole);
  if (!details.empty()) {
    box.setDetailedText(QString::fromStdString(details));
    // The box adds its details button in the action role, named in
    // English; it is named in the window's language instead.
    for (QAbstractButton* button : box.buttons()) {
      if (box.buttonRole(button) == QMessageBox::ActionRole) NameDetailsButton(*button);
    }
  }
  box.setDefaultButton(ok);
  box.setEscapeButton(ok);
  box.exec();
}

QString QtWindowServices::HelpPagePath() { return HelpWindow::PagePath(); }

void QtWindowServices::OpenHelp() {
  const QString page = HelpPagePath();
  if (helpOpener_) {
    helpOpener_(page);
    return;
  }
  if (helpWindow_ == nullptr) helpWindow_ = new HelpWindow(client_.window());
  helpWindow_->show();
  helpWindow_->raise();
  helpWindow_->activateWindow();
}

// A save or load shorter than this passes with the wait cursor alone.
constexpr std::chrono::milliseconds kFileWorkProgressAfter(500);

void QtWindowServices::FileWorkInProgress(const QString& label, std::chrono::milliseconds elapsed) {
  fileWorkRunning_ = true;
  if (!fileWorkProgress_ && elapsed >= kFileWorkProgressAfter) {
    // No cancel button: a half-written file is never kept anyway, and the
    // codecs cannot be stopped part way.
    fileWorkProgress_ = std::make_unique<QProgressDialog>(label, QString(), 0, 0, client_.window());
    fileWorkProgress_->setWindowTitle(TextOf(res::TextId::kProgramName));
    fileWorkProgress_->setWindowModality(Qt::WindowModal);
    fileWorkProgress_->setMinimumDuration(0);
    fileWorkProgress_->show();
  }
  // Paints (the panes' pixels as they are, and the busy bar) but no input.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void QtWindowServices::FileWorkEnded() {
  fileWorkProgress_.reset();
  fileWorkRunning_ = false;
}

void QtWindowServices::SaveInProgress(std::chrono::milliseconds elapsed) {
  FileWorkInProgress(TextOf(res::TextId::kSaving), elapsed);
}

void QtWindowServices::SaveEnded() { FileWorkEnded(); }

void QtWindowServices::LoadInProgress(std::chrono::milliseconds elapsed) {
  FileWorkInProgress(TextOf(res::TextId::kOpening), elapsed);
}

void QtWindowServices::LoadEnded() { FileWorkEnded(); }

// The guide goes with the composer that opened it.
void QtWindowServices::CloseHelp() {
  if (helpWindow_ != nullptr) helpWindow_->close();
}

}  // namespace qthost
