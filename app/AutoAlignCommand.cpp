#include "align/Alignment.h"
#include "app/ComposerDlg.h"
#include "app/WaitCursor.h"
#include "dialogs/Dialogs.h"
#include "res/ResourceIds.h"

namespace app {

// "Avtomatik tekislash": measures the pair and puts the alignment into the
// keypad's own fields, so that the keypad refines it and the saved picture
// follows from shift and angle alone. A pair it cannot measure changes
// nothing but the report line.
void CComposerDlg::OnAutoAlign() {
  if (m_firstLoaded != 1 || m_secondLoaded != 1 || m_firstOriginal.m_hObject == nullptr ||
      m_secondOriginal.m_hObject == nullptr) {
    dialogs::CErrSav howToDoIt;
    howToDoIt.DoModal(services_);
    return;
  }
  align::AlignmentResult result;
  {
    WaitCursor busy(services_);
    result = align::EstimateAlignment(*m_firstOriginal.m_hObject, *m_secondOriginal.m_hObject, m_swap != 0);
  }
  ApplyAutoAlignment(result);
}

// Wherever the measuring ran, its result arrives here once: every field it
// sets goes into the history as one step, so that one undo gives back the
// alignment before it.
void CComposerDlg::ApplyAutoAlignment(const align::AlignmentResult& result) {
  alignmentReport_ = align::ReportText(result);
  if (!result.alignment) {
    services_.SetControlText(res::IDC_AUTO_ALIGN_REPORT, alignmentReport_);
    // No step, but the present one now carries the refusal.
    alignmentHistory_.Record(Alignment(), alignmentReport_);
    return;
  }

  m_shiftX = result.alignment->shiftX;
  m_shiftY = result.alignment->shiftY;
  m_angle = result.alignment->angle;
  // Created as "Yaratish 3D suratni" creates it, keeping the values found;
  // a new angle rebuilds both layers, as a turn of the keypad does.
  m_created = 1;
  m_compositeDirty = 1;
  m_placementDirty = 1;
  m_layersDirty = 1;
  InvalidatePane(res::IDC_COMPOSITE_PANE);
  RecordAlignmentStep();
}

}  // namespace app
