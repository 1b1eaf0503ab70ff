#pragma once
#include "dialogs/ModalDialog.h"
#include "res/Templates.h"

namespace dialogs {

// The About box: "TUSHUNDIM" confirms; nothing else.
class CAboutBox : public CModalDialog {
 public:
  CAboutBox() : CModalDialog(res::AboutTemplate()) {}
};

// "How to Save": m_choice 1 save the whole picture ("Saqlash"), 2 mark a
// rectangle ("Belgilash"), 0 cancelled in any way.
class CSaveWhole : public CModalDialog {
 public:
  CSaveWhole() : CModalDialog(res::SaveWholeTemplate()) {}
  void OnCommand(int id) override;

  int m_choice = 0;
};

// "How to do it": both pictures must be opened first.
class CErrSav : public CModalDialog {
 public:
  CErrSav() : CModalDialog(res::ErrSavTemplate()) {}
};

}  // namespace dialogs
