#pragma once
#include <QDialog>

#include "dialogs/ModalDialog.h"

namespace qthost {

// A fixed-size modal Qt dialog built from a modal dialog's template. Every
// button sends its id to the dialog's OnCommand; the close box and Escape
// send IDCANCEL; the view closes only when the dialog has ended, with the
// dialog's result. Enter presses the focused push button, or else the
// template's default button, if it has one.
class DialogView : public QDialog {
  Q_OBJECT
 public:
  DialogView(dialogs::CModalDialog& dialog, QWidget* parent);

  // Runs the view until the dialog has ended; returns the dialog's result.
  int Run();

  void accept() override;
  void reject() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void Send(int id);

  dialogs::CModalDialog& dialog_;
};

}  // namespace qthost
