#pragma once
#include "res/Templates.h"

namespace dialogs {

class CModalDialog;

// Whatever shows a modal dialog: the window toolkit, or a test's answers.
class DialogRunner {
 public:
  virtual ~DialogRunner() = default;
  // Runs the dialog modally until it ends; returns its end code.
  virtual int RunModal(CModalDialog& dialog) = 0;
};

// A modal dialog built from a template. Its toolkit view sends every button
// press, and the close box or Escape as IDCANCEL, to OnCommand, and closes
// when the dialog has ended.
class CModalDialog {
 public:
  explicit CModalDialog(const res::DialogTemplate& dialogTemplate) : template_(dialogTemplate) {}
  virtual ~CModalDialog() = default;

  const res::DialogTemplate& Template() const { return template_; }

  int DoModal(DialogRunner& runner);
  // IDOK ends the dialog as confirmed, IDCANCEL as cancelled.
  virtual void OnCommand(int id);
  void EndDialog(int result);

  bool IsEnded() const { return ended_; }
  int Result() const { return result_; }

 private:
  const res::DialogTemplate& template_;
  bool ended_ = false;
  int result_ = 0;
};

}  // namespace dialogs
