#include "align/AlignedGeometry.h"
#include "app/ComposerDlg.h"
#include "res/PairReportText.h"
#include "app/WaitCursor.h"
#include "dialogs/Dialogs.h"
#include "res/ResourceIds.h"

namespace app {

// "Avtomatik tekislash": measures the pair and puts every term found into
// the state record's own fields, so that the keys refine it and the saved
// picture follows from them alone; all of it is one step to undo. A pair
// it refuses changes nothing but the report line.
void CComposerDlg::OnAutoAlign() {
  if (m_firstLoaded != 1 || m_secondLoaded != 1 || m_firstOriginal.m_hObject == nullptr ||
      m_secondOriginal.m_hObject == nullptr) {
    dialogs::CErrSav howToDoIt;
    howToDoIt.DoModal(services_);
    return;
  }
  auto found = std::make_shared<align::PairEstimate>();
  {
    WaitCursor busy(services_);
    *found = align::EstimatePair(*m_firstOriginal.m_hObject, *m_secondOriginal.m_hObject, m_swap != 0);
  }
  ApplyAutoAlignment(std::move(found));
}

// Wherever the measuring ran, its result arrives here once: every field it
// sets goes into the history as one step, so that one undo gives back the
// alignment before it.
void CComposerDlg::ApplyAutoAlignment(std::shared_ptr<const align::PairEstimate> found) {
  // Whatever was changed outside the commands stays a step of its own.
  alignmentHistory_.Record(Alignment(), alignmentReport_);
  alignmentReport_ = res::PairReportText(*found);
  if (!found->Aligned()) {
    services_.SetControlText(res::IDC_AUTO_ALIGN_REPORT, alignmentReport_);
    // No step, but the present one now carries the refusal.
    alignmentHistory_.Record(Alignment(), alignmentReport_);
    return;
  }
  // The frame chosen for the saved picture is the user's, not a term found.
  alignment_.geometry() = align::AlignedGeometry(*found, compose::Geometry{.crop = alignment_.crop});
  m_measured = std::move(found);
  // Created as "Yaratish 3D suratni" creates it, keeping the values found;
  // a new warp rebuilds both layers, as a turn of the keypad does.
  m_created = 1;
  m_compositeDirty = 1;
  m_placementDirty = 1;
  m_layersDirty = 1;
  InvalidatePane(res::IDC_COMPOSITE_PANE);
  RecordAlignmentStep();
}

}  // namespace app
