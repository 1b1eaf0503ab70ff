#include "dialogs/ModalDialog.h"

#include "app/WindowServices.h"
#include "res/ResourceIds.h"

namespace dialogs {

int CModalDialog::DoModal(app::WindowServices& services) {
  ended_ = false;
  result_ = 0;
  return services.RunModal(*this);
}

void CModalDialog::OnCommand(int id) {
  if (id == res::IDOK || id == res::IDCANCEL) EndDialog(id);
}

void CModalDialog::EndDialog(int result) {
  ended_ = true;
  result_ = result;
}

}  // namespace dialogs
