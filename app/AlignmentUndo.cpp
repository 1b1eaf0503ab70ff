// Undo and redo of the alignment, and the readout that shows it.
#include "align/AlignedGeometry.h"
#include "app/AlignmentReadout.h"
#include "app/ComposerDlg.h"
#include "res/PairReportText.h"
#include "res/ResourceIds.h"

namespace app {

namespace {

// Whether the step changed how the pictures are aligned or seen in depth;
// the anaglyph mode changes only their colours, and the saved frame only
// what a save keeps of them.
bool AlignmentChanged(const AlignmentState& before, const AlignmentState& now) {
  AlignmentState recoloured = before;
  recoloured.colourMode = now.colourMode;
  recoloured.crop = now.crop;
  return recoloured != now;
}

// Whether the step only moved the first picture sideways or up and down:
// the depth measured on the pictures still reads right, since a shift
// moves every point's parallax alike. A turn, a zoom, a keystone or a lens
// term resamples the picture the depth was measured on; a swap turns the
// depth inside out; grey is another picture to the eye.
bool OnlyShifted(const AlignmentState& before, const AlignmentState& now) {
  AlignmentState shifted = before;
  shifted.shiftX = now.shiftX;
  shifted.shiftY = now.shiftY;
  return !AlignmentChanged(shifted, now);
}

}  // namespace

void CComposerDlg::RecordAlignmentStep() {
  const AlignmentState now = Alignment();
  const AlignmentState& before = alignmentHistory_.Present();
  const bool describesMeasured =
      m_measured && m_measured->Aligned() &&
      (alignmentReport_ == res::PairReportText(*m_measured) || alignmentReport_ == res::PairDepthText(*m_measured));
  if (now.measured != before.measured) {
    // The step that brought this measurement: its report is the line.
  } else if (!describesMeasured) {
    // A refusal described the alignment it was asked on.
    if (AlignmentChanged(before, now)) alignmentReport_.clear();
  } else if (!OnlyShifted(before, now)) {
    alignmentReport_.clear();
  } else if (alignmentReport_ == res::PairReportText(*m_measured) && VerticalTermsMovedFromMeasured()) {
    // The residual was measured with the vertical terms the aligner set;
    // once a key moves one, the line would describe another alignment. The
    // depth still holds. Undo brings the whole report back with the terms.
    alignmentReport_ = res::PairDepthText(*m_measured);
  }
  alignmentHistory_.Record(now, alignmentReport_);
  ShowAlignmentLines();
}

bool CComposerDlg::VerticalTermsMovedFromMeasured() const {
  // A sideways shift, or another frame, leaves every vertical term as
  // measured.
  compose::Geometry found = align::AlignedGeometry(*m_measured);
  found.shiftX = m_shiftX;
  found.crop = alignment_.crop;
  return found != alignment_.geometry();
}

void CComposerDlg::StartAlignmentHistory() {
  // The lines described the pictures that were there before: they show
  // nothing until the alignment of these changes.
  alignmentReport_.clear();
  alignmentHistory_.Reset(Alignment(), alignmentReport_, false);
  services_.SetControlText(res::IDC_READOUT, "");
  services_.SetControlText(res::IDC_AUTO_ALIGN_REPORT, alignmentReport_);
}

void CComposerDlg::ShowAlignmentReadout() {
  services_.SetControlText(res::IDC_READOUT, AlignmentReadout(m_shiftX, m_shiftY, m_angle));
  // Neutral, the line stays empty without a call.
  const std::string warp = WarpReadout(alignment_);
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
  const AlignmentState was = alignment_;
  alignment_ = state;

  // The flags of the commands that make such a change: a shift re-places
  // the first layer; a turn, or the 3D picture made or unmade, rebuilds the
  // layers and the composite; a check box rebuilds the layers.
  const bool shifted = state.shiftX != was.shiftX || state.shiftY != was.shiftY;
  // Every other term of the geometry is the turn's own pass.
  const bool turned = !state.SameWarp(was) || state.created != was.created;
  const bool ticked = state.swap != was.swap || state.blackWhite != was.blackWhite ||
                      state.colourMode != was.colourMode;
  // Another frame only redraws its outline over the layers as they are.
  const bool framed = state.crop != was.crop;
  if (shifted || turned || framed) {
    m_compositeDirty = 1;
    m_placementDirty = 1;
  }
  if (turned || ticked) {
    m_placementDirty = 1;
    m_layersDirty = 1;
  }
  if (shifted || turned || ticked || framed) InvalidatePane(res::IDC_COMPOSITE_PANE);
  services_.SetCheck(res::IDC_SWAP, m_swap != 0);
  services_.SetCheck(res::IDC_BLACK_WHITE, m_blackWhite != 0);
  services_.SetCheck(CommandOfAnaglyphMode(m_anaglyphMode), true);
  if (step.readoutShown) {
    ShowAlignmentLines();
    return;
  }
  // Back to new pictures as they came, before any step on them (undoing
  // "Yaratish 3D suratni" among others): the readout is as empty as then.
  services_.SetControlText(res::IDC_READOUT, "");
  if (warpReadoutShown_) services_.SetControlText(res::IDC_READOUT_WARP, "");
  warpReadoutShown_ = false;
  services_.SetControlText(res::IDC_AUTO_ALIGN_REPORT, alignmentReport_);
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
