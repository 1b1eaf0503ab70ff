/*
 * DoModal clears the ended flag and the result before the runner drives the dialog, so one object
 * can be shown again. OnCommand and EndDialog only set those two fields for the runner to read.
 */
#include "dialogs/ModalDialog.h"

#include "res/ResourceIds.h"

namespace dialogs {

int CModalDialog::DoModal(DialogRunner& runner) {
  ended_ = false;
  result_ = 0;
  return runner.RunModal(*this);
}

void CModalDialog::OnCommand(int id) {
  if (id == res::IDOK || id == res::IDCANCEL) EndDialog(id);
}

void CModalDialog::EndDialog(int result) {
  ended_ = true;
  result_ = result;
}

}  // namespace dialogs
