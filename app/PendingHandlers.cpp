// Open, save and region-marking handlers, empty until the file commands land
// (they replace this file).
#include "app/ComposerDlg.h"

namespace app {

void CComposerDlg::OnOpenFirst() {}
void CComposerDlg::OnOpenSecond() {}
void CComposerDlg::OnSave3D() {}
void CComposerDlg::SaveComposite(int) {}
void CComposerDlg::OnMouseMove(unsigned, int, int) {}
void CComposerDlg::OnLButtonDown(unsigned, int, int) {}
void CComposerDlg::DrawDottedLine(draw::Bitmap&, int, int, int, int) {}

}  // namespace app
