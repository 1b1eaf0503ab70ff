#include "qthost/ComposerWindow.h"

#include <algorithm>

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QMimeData>
#include <QUrl>
#include <QEventLoop>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindowStateChangeEvent>

#include "app/AlignmentReadout.h"
#include "app/ComposerDlg.h"
#include "app/KeyCommands.h"
#include "app/ScreenPlacement.h"
#include "draw/Color.h"
#include "qthost/ComposerClient.h"
#include "qthost/ControlIds.h"
#include "qthost/DialogUnits.h"
#include "qthost/EnterKey.h"
#include "qthost/KeyCommandsQt.h"
#include "qthost/LoupeWindow.h"
#include "qthost/QtWindowServices.h"
#include "qthost/TextFit.h"
#include "qthost/WindowTextQt.h"
#include "res/KeypadTips.h"
#include "res/ResourceIds.h"
#include "res/Templates.h"

namespace qthost {
namespace {


QColor FaceColor() {
  const draw::COLORREF face = draw::kDialogFaceColor;
  return QColor(draw::RedOf(face), draw::GreenOf(face), draw::BlueOf(face));
}

// The local files a drag carries, in the file system's encoding; none when
// it carries anything else as well.
std::vector<std::string> DroppedFiles(const QMimeData* data) {
  std::vector<std::string> paths;
  if (data == nullptr || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) return {};
    paths.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
  }
  return paths;
}

// A command's action. Its keys are several sequences where a layout may
// report one key in more than one way (a brace with Shift or without it);
// Qt's key mapping can give one press as two of them, which it calls
// ambiguous. They are one command's all the same (no two commands share a
// sequence), so the press runs it.
class CommandAction : public QAction {
 public:
  using QAction::QAction;

 protected:
  bool event(QEvent* event) override {
    if (event->type() == QEvent::Shortcut) {
      activate(QAction::Trigger);
      return true;
    }
    return QAction::event(event);
  }
};

bool IsKeypadButton(int id) {
  for (const res::KeypadTip& tip : res::KeypadTips()) {
    if (tip.id == id) return true;
  }
  return false;
}

}  // namespace

ComposerWindow::ComposerWindow()
    : QDialog(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint) {
  const res::DialogTemplate& t = res::ComposerTemplate();
  setWindowTitle(QString::fromStdString(t.caption));
  // The face colour is the program's own, not the desktop theme's: the
  // panes are erased to it and turned pictures are filled with it.
  QPalette face = palette();
  face.setColor(QPalette::Window, FaceColor());
  setPalette(face);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  BuildMenu();
  BindKeys();
  layout->setMenuBar(menuBar_);
  client_ = new ComposerClient(this);
  client_->setFont(DialogFont(t));
  layout->addWidget(client_, 1);
  BuildControls();

  services_ = std::make_unique<QtWindowServices>(*client_);
  composer_ = std::make_unique<app::CComposerDlg>(*services_);
  client_->Attach(*composer_, *services_);
  // The saved frame's outline is on until the user hides it.
  composer_->ShowSaveFrame(true);
  client_->installEventFilter(this);
  loupeWindow_ = new LoupeWindow(this);
  setAcceptDrops(true);

  // The template's size is the window's normal size; it shows only when
  // the maximised window is restored.
  const QSize clientSize = MapDialogRect(BaseUnitsOf(client_->font()), 0, 0, t.width, t.height).size();
  resize(clientSize.width(), clientSize.height() + menuBar_->sizeHint().height());
  // The window's layout makes this, with the menu bar, the window's own
  // minimum size.
  client_->setMinimumSize(MinimumClientSize());
}

ComposerWindow::~ComposerWindow() {
  if (settingsFile_) settingsFile_->Write(SettingsNow());
  composer_->OnDestroy();
  // The composer goes before the services it uses, and both before the
  // widgets they point at.
  composer_.reset();
  services_.reset();
}

QWidget& ComposerWindow::Client() { return *client_; }

void ComposerWindow::BuildMenu() {
  menuBar_ = new QMenuBar(this);
  for (const res::Menu& menu : res::ComposerMenu()) {
    QMenu* drop = menuBar_->addMenu(QString::fromStdString(menu.text));
    // A menu's radio items are one choice: ticking one unticks the others.
    auto* choice = new QActionGroup(drop);
    choice->setExclusive(true);
    for (const res::MenuItem& item : menu.items) {
      // The key only shows after the tab; the key table runs it.
      QString text = QString::fromStdString(item.text);
      const std::string shortcut = app::ShortcutText(item.command);
      if (!shortcut.empty()) text += QLatin1Char('\t') + QString::fromStdString(shortcut);
      QAction* action = new CommandAction(text, drop);
      drop->addAction(action);
      action->setProperty(kCommandProperty, item.command);
      commandActions_.emplace(item.command, action);
      if (item.radio || item.tick) {
        action->setCheckable(true);
        action->setChecked(item.chosen);
        if (item.radio) choice->addAction(action);
      }
      const int command = item.command;
      connect(action, &QAction::triggered, this, [this, command] { RunCommand(command); });
      if (command == res::IDC_OPEN_STEREO_PAIR) {
        recentMenu_ = drop->addMenu(TextOf(res::TextId::kRecentPairs));
        connect(recentMenu_, &QMenu::aboutToShow, this, &ComposerWindow::FillRecentMenu);
      }
    }
  }
}

void ComposerWindow::BindKeys() {
  // Every command of the key table has one action, its menu item's where it
  // has one, and the keys are that action's shortcuts: the menus show them
  // and Qt runs them whichever control has the focus (a dialog in front has
  // its own keys).
  for (const app::KeyBinding& binding : app::KeyBindings()) {
    if (binding.command == 0) continue;
    QAction*& action = commandActions_[binding.command];
    if (action == nullptr) {
      action = new CommandAction(this);
      const int command = binding.command;
      connect(action, &QAction::triggered, this, [this, command] { RunCommand(command); });
    }
    action->setShortcuts(action->shortcuts() + KeySequencesOf(binding));
    addAction(action);
  }
}

void ComposerWindow::FillRecentMenu() {
  recentMenu_->clear();
  const std::vector<app::RecentPair>& entries = composer_->Recent().Entries();
  if (entries.empty()) {
    recentMenu_->addAction(TextOf(res::TextId::kRecentPairsEmpty))->setEnabled(false);
    return;
  }
  int number = 1;
  for (const app::RecentPair& pair : entries) {
    QStringList names;
    for (const std::string& path : pair) names.append(QFileInfo(QFile::decodeName(path.c_str())).fileName());
    // Ampersands in names are no mnemonics.
    const QString text = QStringLiteral("&%1 %2").arg(number++).arg(names.join(QStringLiteral(" + ")).replace(
                                                                       QLatin1Char('&'), QStringLiteral("&&")));
    QAction* action = recentMenu_->addAction(text);
    QStringList paths;
    for (const std::string& path : pair) paths.append(QFile::decodeName(path.c_str()));
    action->setToolTip(paths.join(QLatin1Char('\n')));
    connect(action, &QAction::triggered, this, [this, pair] {
      if (services_->FileWorkRunning()) return;
      composer_->OpenRecentPair(pair);
      UpdateLoupe();
    });
  }
  recentMenu_->setToolTipsVisible(true);
}

void ComposerWindow::KeepSettingsIn(app::SettingsFile file) {
  settings_ = file.Read();
  settingsFile_ = std::move(file);
  if (settings_.window) {
    const draw::Rect& r = *settings_.window;
    SetNormalGeometry(QRect(r.left, r.top, r.Width(), r.Height()));
  }
  if (settings_.colourMode) composer_->StartInAnaglyphMode(*settings_.colourMode);
  if (settings_.loupeZoom) loupe_.SetZoom(*settings_.loupeZoom);
  if (settings_.maxPixels) composer_->SetMaxPicturePixels(*settings_.maxPixels);
  if (settings_.cropCommon) composer_->StartWithCropCommon(*settings_.cropCommon);
  if (settings_.stripMetadata) composer_->StartWithStripMetadata(*settings_.stripMetadata);
  if (settings_.depthMarkers) composer_->ShowDepthPoints(*settings_.depthMarkers);
  if (settings_.saveFrame) composer_->ShowSaveFrame(*settings_.saveFrame);
  composer_->SetRecent(settings_.recentPairs);
}

app::Settings ComposerWindow::SettingsNow() const {
  app::Settings now = settings_;
  const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
  now.window = draw::Rect{normal.left(), normal.top(), normal.right() + 1, normal.bottom() + 1};
  now.colourMode = composer_->m_anaglyphMode;
  now.loupeZoom = loupe_.Zoom();
  now.cropCommon = composer_->CropCommon();
  now.stripMetadata = composer_->StripMetadata();
  now.depthMarkers = composer_->DepthPointsShown();
  now.saveFrame = composer_->SaveFrameShown();
  now.recentPairs = composer_->Recent();
  return now;
}

void ComposerWindow::SetNormalGeometry(const QRect& geometry) {
  // The frame's margins are the window manager's; before the window is
  // shown they are not known, so a title bar of the style's height is
  // assumed.
  QMargins margins = isVisible() ? QMargins(this->geometry().left() - frameGeometry().left(),
                                            this->geometry().top() - frameGeometry().top(),
                                            frameGeometry().right() - this->geometry().right(),
                                            frameGeometry().bottom() - this->geometry().bottom())
                                 : QMargins();
  if (!isVisible() || margins.top() <= 0) {
    margins = QMargins(1, style()->pixelMetric(QStyle::PM_TitleBarHeight) + 4, 1, 1);
  }
  QScreen* on = QGuiApplication::screenAt(geometry.center());
  if (on == nullptr) on = screen();
  const QRect area = on->availableGeometry();
  // The least size gives way to a screen smaller than it, so that the
  // window is whole there too; the layout then places the bottom controls
  // as it places them in any small window.
  const QSize room = area.size().shrunkBy(margins) - QSize(0, menuBar_->sizeHint().height());
  client_->setMinimumSize(MinimumClientSize().boundedTo(room.expandedTo(QSize(0, 0))));
  layout()->activate();
  const QRect frame = geometry.marginsAdded(margins);
  const draw::Rect fitted =
      app::FrameOnScreen(draw::Rect{frame.left(), frame.top(), frame.right() + 1, frame.bottom() + 1},
                         draw::Rect{area.left(), area.top(), area.right() + 1, area.bottom() + 1});
  const QRect inside = QRect(fitted.left, fitted.top, fitted.Width(), fitted.Height()).marginsRemoved(margins);
  setGeometry(QRect(inside.topLeft(), inside.size().expandedTo(minimumSize())));
}

void ComposerWindow::KeepFrameOnScreen() {
  if (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) return;
  SetNormalGeometry(geometry());
}

void ComposerWindow::KeepFrameOnScreenSoon() {
  // Once the events in hand are handled, and again when the window manager
  // has had time to give the frame its margins: they come after the
  // window's new place and size, and may not be known at the first look.
  constexpr std::chrono::milliseconds kFrameSettles(250);
  QTimer::singleShot(0, this, &ComposerWindow::KeepFrameOnScreen);
  QTimer::singleShot(kFrameSettles, this, &ComposerWindow::KeepFrameOnScreen);
}

void ComposerWindow::BuildControls() {
  // The panes are the client area's own pixels; every other control is a
  // widget, made in template order so that Qt's tab order is the
  // template's. Until the layout places them they have no area.
  for (const res::ControlTemplate& c : res::ComposerTemplate().controls) {
    const QString text = QString::fromStdString(c.text);
    QAbstractButton* button = nullptr;
    switch (c.kind) {
      case res::ControlKind::PushButton:
      case res::ControlKind::DefPushButton: {
        auto* push = new QPushButton(text, client_);
        push->setDefault(c.kind == res::ControlKind::DefPushButton);
        // Enter is the window's to give to the focused button (see
        // keyPressEvent); Qt would otherwise make a button the default.
        push->setAutoDefault(false);
        button = push;
        break;
      }
      case res::ControlKind::AutoCheckBox:
        button = new QCheckBox(text, client_);
        break;
      case res::ControlKind::StaticText: {
        // A report line the composer rewrites; it takes no input.
        auto* label = new QLabel(text, client_);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setGeometry(0, 0, 0, 0);
        label->setFocusPolicy(Qt::NoFocus);
        TagControl(*label, c.id);
        continue;
      }
      default:
        continue;
    }
    button->setGeometry(0, 0, 0, 0);
    button->setFocusPolicy(c.tabStop ? Qt::StrongFocus : Qt::NoFocus);
    // Pointer events over a control are the control's, as on Windows: a
    // press a check box ignores (right of its text) does not reach the
    // composer either.
    button->setAttribute(Qt::WA_NoMousePropagation);
    TagControl(*button, c.id);
    for (const res::KeypadTip& tip : res::KeypadTips()) {
      if (tip.id == c.id) button->setToolTip(QString::fromStdString(tip.text));
    }
    const int id = c.id;
    // A check box has toggled itself by the time it sends its command.
    connect(button, &QAbstractButton::clicked, this, [this, id] { RunCommand(id); });
  }
}

QWidget* ComposerWindow::Control(int id) const { return FindControl(*client_, id); }

QAction* ComposerWindow::MenuAction(int command) const { return FindMenuAction(*menuBar_, command); }

QSize ComposerWindow::MinimumClientSize() const {
  // The column's commands stay readable: at the window's face, or no
  // smaller than kLeastColumnPoints, their texts must fit (they are set
  // smaller only down to that at this size). The keypad's labels and the
  // report lines fit by their own setting, down to the smallest size and
  // narrower letters; the readout of a shift in thousands of pixels must
  // fit that way too.
  constexpr double kLeastColumnPoints = 10.0;
  QFont least = client_->font();
  if (least.pointSizeF() > kLeastColumnPoints) least.setPointSizeF(kLeastColumnPoints);
  int widest = QFontMetrics(NarrowestFont(client_->font()))
                   .horizontalAdvance(QString::fromStdString(app::AlignmentReadout(-3000, -1200, -12.125)));
  for (const res::ControlTemplate& c : res::ComposerTemplate().controls) {
    auto* button = qobject_cast<QAbstractButton*>(Control(c.id));
    if (button == nullptr || IsKeypadButton(c.id)) continue;
    const QFont was = button->font();
    button->setFont(least);
    widest = std::max(widest, button->sizeHint().width());
    button->setFont(was);
  }
  const draw::Size size = app::CComposerDlg::MinimumClientSize(widest);
  return QSize(size.width, size.height);
}

void ComposerWindow::FocusFirstTabStop() {
  for (const res::ControlTemplate& c : res::ComposerTemplate().controls) {
    if (!c.tabStop) continue;
    if (QWidget* control = Control(c.id)) {
      control->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
}

int ComposerWindow::Run(const std::vector<std::string>& startPaths) {
  if (composer_->OnInitDialog()) FocusFirstTabStop();
  // Shown as the ordinary top-level window it is, not through exec(), which
  // would make it modal for the window manager; the loop runs until a
  // command ends the window.
  QEventLoop loop;
  connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
  if (!settings_.window) {
    // The normal place of a first run: the template's size, centred on the
    // screen and no larger than it, so that un-maximising keeps the title
    // bar on the screen.
    QRect normal(QPoint(0, 0), size());
    normal.moveCenter(screen()->availableGeometry().center());
    SetNormalGeometry(normal);
  }
  show();
  // The first focus shows its focus ring at once, as after a Tab (showing
  // the window forgets that the keyboard may have moved it).
  setAttribute(Qt::WA_KeyboardFocusChange);
  // Loaded as the stereo command loads, created as the button creates.
  if (!startPaths.empty() && composer_->OpenPaths(startPaths)) composer_->OnCommand(res::IDC_CREATE_3D);
  if (isVisible()) loop.exec();
  return result();
}

// While a save or a load runs, the window system's close box still reaches
// the window; it is ignored until that has ended.
void ComposerWindow::accept() {
  if (!services_->FileWorkRunning()) composer_->OnCommand(res::IDOK);
}

void ComposerWindow::reject() {
  if (!services_->FileWorkRunning()) composer_->OnCommand(res::IDCANCEL);
}

void ComposerWindow::RunCommand(int command) {
  if (command == res::ID_VIEW_LOUPE) {
    loupe_.Toggle();
    // The menu's tick follows the loupe, whether its item or its key ran.
    if (const auto item = commandActions_.find(command); item != commandActions_.end()) {
      item->second->setChecked(loupe_.IsOn());
    }
  } else {
    composer_->OnCommand(command);
  }
  // The window may have ended; then there is nothing to show.
  if (composer_) UpdateLoupe();
}

void ComposerWindow::UpdateLoupe() {
  draw::OwnedBitmap shown;
  if (pointer_ && isVisible()) shown = loupe_.Render(*composer_, pointer_->x(), pointer_->y());
  if (shown == nullptr) {
    loupeWindow_->hide();
    return;
  }
  loupeWindow_->ShowAt(*shown, client_->mapToGlobal(*pointer_), loupe_.Zoom());
}

bool ComposerWindow::PointerEvent(QEvent& event) {
  switch (event.type()) {
    case QEvent::MouseMove:
      pointer_ = static_cast<QMouseEvent&>(event).position().toPoint();
      UpdateLoupe();
      return false;  // the composer's too (marking)
    case QEvent::Leave:
      pointer_.reset();
      UpdateLoupe();
      return false;
    case QEvent::Wheel: {
      if (!loupeWindow_->isVisible()) return false;
      // A notch is 120; fine wheels send parts of one.
      wheelRest_ += static_cast<QWheelEvent&>(event).angleDelta().y();
      const int notches = wheelRest_ / 120;
      wheelRest_ -= notches * 120;
      if (notches == 0) return true;
      loupe_.Wheel(notches);
      UpdateLoupe();
      return true;
    }
    default:
      return false;
  }
}

bool ComposerWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == client_ && PointerEvent(*event)) return true;
  return QDialog::eventFilter(watched, event);
}

void ComposerWindow::keyPressEvent(QKeyEvent* event) {
  if (IsEnterKey(*event)) {
    // Enter presses the focused push button and does nothing anywhere else:
    // with an unsaved 3D picture on screen it must never end the program.
    PressFocusedPushButton(*this);
    return;
  }
  QDialog::keyPressEvent(event);
}

int ComposerWindow::SlotAt(QPoint clientPoint) {
  for (const auto& [pane, slot] : {std::pair{res::IDC_FIRST_PANE, 1}, std::pair{res::IDC_SECOND_PANE, 2}}) {
    const draw::Rect r = services_->GetControlRect(pane);
    if (clientPoint.x() >= r.left && clientPoint.x() < r.right && clientPoint.y() >= r.top &&
        clientPoint.y() < r.bottom) {
      return slot;
    }
  }
  return 0;
}

void ComposerWindow::dragEnterEvent(QDragEnterEvent* event) {
  // No drop while a load or a save works: the window takes no commands then.
  if (!services_->FileWorkRunning() && !DroppedFiles(event->mimeData()).empty()) event->acceptProposedAction();
}

void ComposerWindow::dropEvent(QDropEvent* event) {
  const std::vector<std::string> paths = DroppedFiles(event->mimeData());
  if (services_->FileWorkRunning() || paths.empty()) return;
  event->acceptProposedAction();
  const QPoint clientPoint = client_->mapFrom(this, event->position().toPoint());
  composer_->DropPaths(paths, SlotAt(clientPoint));
}

void ComposerWindow::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange || !composer_) return;
  const Qt::WindowStates before = static_cast<QWindowStateChangeEvent*>(event)->oldState();
  const Qt::WindowStates now = windowState();
  // Minimising changes no size in Qt, and restoring may not either; both
  // are size changes to the composer.
  // Back from maximised, the window takes its normal place and size, which
  // a window manager may put partly off the screen.
  if ((before & Qt::WindowMaximized) && !(now & (Qt::WindowMaximized | Qt::WindowMinimized))) {
    KeepFrameOnScreenSoon();
  }
  if ((now & Qt::WindowMinimized) && !(before & Qt::WindowMinimized)) {
    composer_->OnSize(app::kSizeMinimized, 0, 0);
  } else if ((before & Qt::WindowMinimized) && !(now & Qt::WindowMinimized)) {
    composer_->OnSize(ComposerClient::SizeTypeOf(now), client_->width(), client_->height());
  }
}

}  // namespace qthost
