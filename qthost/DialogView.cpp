#include "qthost/DialogView.h"

#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "qthost/AppIconQt.h"
#include "qthost/ControlIds.h"
#include "qthost/DialogUnits.h"
#include "qthost/EnterKey.h"
#include "qthost/TextFit.h"
#include "res/ResourceIds.h"

namespace qthost {
namespace {

QWidget* MakeControl(const res::ControlTemplate& control, QWidget* parent) {
  const QString text = QString::fromStdString(control.text);
  switch (control.kind) {
    case res::ControlKind::PushButton:
    case res::ControlKind::DefPushButton: {
      auto* button = new QPushButton(text, parent);
      // Enter presses the focused button (see keyPressEvent), and the
      // template's default button from anywhere else; no focused button is
      // made the default on the way.
      button->setAutoDefault(false);
      button->setDefault(control.kind == res::ControlKind::DefPushButton);
      return button;
    }
    case res::ControlKind::AutoCheckBox:
      return new QCheckBox(text, parent);
    case res::ControlKind::StaticText: {
      auto* label = new QLabel(text, parent);
      label->setTextFormat(Qt::PlainText);
      label->setWordWrap(true);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      return label;
    }
    case res::ControlKind::Icon: {
      auto* label = new QLabel(parent);
      label->setPixmap(QPixmap::fromImage(IconImageOf(res::LoadAppIcon().large)));
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      return label;
    }
    case res::ControlKind::BlackFrame: {
      auto* frame = new QFrame(parent);
      frame->setFrameShape(QFrame::Box);
      frame->setAttribute(Qt::WA_TransparentForMouseEvents);
      return frame;
    }
  }
  return nullptr;
}

// The desktop's sans font sets the dialog units, but its lowercase runs
// wider than the Windows face the texts were fitted to, so a text can need
// one line more than its box holds. Such a text is set a little smaller
// rather than losing its last words.
void FitTextToBox(QLabel& label) { label.setFont(FittedFont(label.font(), label.text(), label.size(), true)); }

}  // namespace

DialogView::DialogView(dialogs::CModalDialog& dialog, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      dialog_(dialog) {
  const res::DialogTemplate& t = dialog.Template();
  setWindowTitle(QString::fromStdString(t.caption));
  setFont(DialogFont(t));
  const DialogBaseUnits units = BaseUnitsOf(font());
  setFixedSize(MapDialogRect(units, 0, 0, t.width, t.height).size());

  // Creation order is Qt's tab order, so the template's order is kept.
  for (const res::ControlTemplate& c : t.controls) {
    QWidget* widget = MakeControl(c, this);
    if (widget == nullptr) continue;
    QRect at = MapDialogRect(units, c.x, c.y, c.width, c.height);
    if (c.kind == res::ControlKind::Icon) {
      // The icon at its own size in the middle of its box, which leaves it
      // a margin from the dialog's edge.
      const QPoint middle = at.center();
      at.setSize(QSize(32, 32));
      at.moveCenter(middle);
    }
    widget->setGeometry(at);
    if (c.kind == res::ControlKind::StaticText) FitTextToBox(*static_cast<QLabel*>(widget));
    widget->setFocusPolicy(c.tabStop ? Qt::StrongFocus : Qt::NoFocus);
    TagControl(*widget, c.id);
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      const int id = c.id;
      connect(button, &QAbstractButton::clicked, this, [this, id] { Send(id); });
    }
  }
}

void DialogView::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The first focus shows its focus ring at once, as after a Tab: the style
  // draws none until the keyboard has moved the focus, and showing the
  // window forgets that it has.
  setAttribute(Qt::WA_KeyboardFocusChange);
}

void DialogView::keyPressEvent(QKeyEvent* event) {
  if (IsEnterKey(*event) && PressFocusedPushButton(*this)) return;
  QDialog::keyPressEvent(event);
}

void DialogView::Send(int id) {
  dialog_.OnCommand(id);
  if (dialog_.IsEnded()) QDialog::done(dialog_.Result());
}

void DialogView::accept() { Send(res::IDOK); }

void DialogView::reject() { Send(res::IDCANCEL); }

int DialogView::Run() {
  exec();
  // The view closes only through the dialog's own ending; should the event
  // loop end otherwise (the application quitting), the dialog counts as
  // cancelled rather than left open.
  if (!dialog_.IsEnded()) dialog_.EndDialog(res::IDCANCEL);
  return dialog_.Result();
}

}  // namespace qthost
