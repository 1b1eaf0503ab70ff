/*
 * The save-choice dialog records which of its two buttons ended it and then closes as confirmed.
 * Any other id goes to the base class, so IDCANCEL ends the dialog with m_choice still 0.
 */
#include "dialogs/Dialogs.h"

#include "res/ResourceIds.h"

namespace dialogs {

void CSaveWhole::OnCommand(int id) {
  switch (id) {
    case res::IDC_SAVEWHOLE_SAVE:
      m_choice = 1;
      EndDialog(res::IDOK);
      break;
    case res::IDC_SAVEWHOLE_MARK:
      m_choice = 2;
      EndDialog(res::IDOK);
      break;
    default:
      CModalDialog::OnCommand(id);
      break;
  }
}

}  // namespace dialogs
