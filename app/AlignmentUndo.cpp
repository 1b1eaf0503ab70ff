// Undo and redo of the alignment, and the readout that shows it.
#include "app/AlignmentReadout.h"
#include "app/ComposerDlg.h"
#include "res/PairReportText.h"
#include "res/ResourceIds.h"

namespace app {

AlignmentState CComposerDlg::Alignment() const {
  AlignmentState state;
  state.shiftX = m_shiftX;
  state.shiftY = m_shiftY;
  state.angle = m_angle;
  state.swap = m_swap;
  state.blackWhite = m_blackWhite;
  state.created = m_created;
  state.colourMode = static_cast<int>(m_anaglyphMode);
  state.zoom = m_zoom;
  state.keystoneV = m_keystoneV;
  state.keystoneH = m_keystoneH;
  state.offsetY = m_offsetY;
  state.measured = m_measured;
  return state;
}

void CComposerDlg::RecordAlignmentStep() {
  // The residual was measured with the vertical terms the aligner set; once
  // a key moves one, the line would describe another alignment. The depth
  // still holds. Undo brings the whole report back with the terms.
  if (m_measured && m_measured->Aligned() && alignmentReport_ == res::PairReportText(*m_measured) &&
      VerticalTermsMovedFromMeasured()) {
    alignmentReport_ = res::PairDepthText(*m_measured);
  }
  alignmentHistory_.Record(Alignment(), alignmentReport_);
  ShowAlignmentLines();
}

bool CComposerDlg::VerticalTermsMovedFromMeasured() const {
  const align::PairEstimate& found = *m_measured;
  return m_shiftY != found.shiftY || m_angle != found.warp.angle || m_zoom != found.warp.zoom ||
         m_keystoneV != found.warp.keystoneV || m_keystoneH != found.warp.keystoneH ||
         m_offsetY != found.warp.offsetY;
}

void CComposerDlg::StartAlignmentHistory() {
  // The lines described the pictures that were there before: they show
  // nothing until the alignment of these changes.
  alignmentReport_.clear();
  alignmentHistory_.Reset(Alignment(), alignmentReport_);
  services_.SetControlText(res::IDC_READOUT, "");
  services_.SetControlText(res::IDC_AUTO_ALIGN_REPORT, alignmentReport_);
}

void CComposerDlg::ShowAlignmentReadout() {
  services_.SetControlText(res::IDC_READOUT, AlignmentReadout(m_shiftX, m_shiftY, m_angle));
  // Neutral, the line stays empty without a call.
  const std::string warp = WarpReadout(m_zoom, m_keystoneV, m_keystoneH);
  if (warp.empty() && !warpReadoutShown_) return;
  services_.SetControlText(res::IDC_READOUT_WARP, warp);
  warpReadoutShown_ = !warp.empty();
}

void CComposerDlg::ShowAlignmentLines() {
  ShowAlignmentReadout();
  services_.SetControlText(res::IDC_AUTO_ALIGN_REPORT, alignmentReport_);
}

void CComposerDlg::RestoreAlignment(const AlignmentStep& step) {
  const AlignmentState& state = step.state;
  alignmentReport_ = step.report;
  const AlignmentState was = Alignment();
  m_shiftX = state.shiftX;
  m_shiftY = state.shiftY;
  m_angle = state.angle;
  m_swap = state.swap;
  m_blackWhite = state.blackWhite;
  m_created = state.created;
  m_anaglyphMode = static_cast<compose::AnaglyphMode>(state.colourMode);
  m_zoom = state.zoom;
  m_keystoneV = state.keystoneV;
  m_keystoneH = state.keystoneH;
  m_offsetY = state.offsetY;
  m_measured = state.measured;

  // The flags of the commands that make such a change: a shift re-places
  // the first layer; a turn, or the 3D picture made or unmade, rebuilds the
  // layers and the composite; a check box rebuilds the layers.
  const bool shifted = state.shiftX != was.shiftX || state.shiftY != was.shiftY;
  // Zoom, keystone and the fraction of a pixel are the turn's own pass.
  const bool turned = state.angle != was.angle || state.created != was.created || state.zoom != was.zoom ||
                      state.keystoneV != was.keystoneV || state.keystoneH != was.keystoneH ||
                      state.offsetY != was.offsetY;
  const bool ticked = state.swap != was.swap || state.blackWhite != was.blackWhite ||
                      state.colourMode != was.colourMode;
  if (shifted || turned) {
    m_compositeDirty = 1;
    m_placementDirty = 1;
  }
  if (turned || ticked) {
    m_placementDirty = 1;
    m_layersDirty = 1;
  }
  if (shifted || turned || ticked) InvalidatePane(res::IDC_COMPOSITE_PANE);
  services_.SetCheck(res::IDC_SWAP, m_swap != 0);
  services_.SetCheck(res::IDC_BLACK_WHITE, m_blackWhite != 0);
  services_.SetCheck(CommandOfAnaglyphMode(m_anaglyphMode), true);
  ShowAlignmentLines();
}

void CComposerDlg::OnUndo() {
  // A change made outside the commands is kept as a step of its own rather
  // than lost.
  alignmentHistory_.Record(Alignment(), alignmentReport_);
  if (const std::optional<AlignmentStep> back = alignmentHistory_.Undo()) RestoreAlignment(*back);
}

void CComposerDlg::OnRedo() {
  alignmentHistory_.Record(Alignment(), alignmentReport_);
  if (const std::optional<AlignmentStep> forward = alignmentHistory_.Redo()) RestoreAlignment(*forward);
}

}  // namespace app
