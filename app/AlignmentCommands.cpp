#include <cmath>

#include "app/ComposerDlg.h"
#include "dialogs/Dialogs.h"
#include "res/ResourceIds.h"

namespace app {
namespace {

constexpr int kSmallShift = 1;
constexpr int kLargeShift = 6;
constexpr double kSmallTurn = 0.5;
constexpr double kLargeTurn = 3.0;
// Zoom, keystone and lens steps, in percent.
constexpr double kWarpStep = 0.1;

// The keypad works at any time, with or without pictures; it changes the
// state record only, and the next paint does the work. A shift only
// re-places the first layer; a turn rebuilds both layers.
void Shift(CComposerDlg& dlg, int& offset, int step) {
  offset += step;
  dlg.m_compositeDirty = 1;
  dlg.m_placementDirty = 1;
  dlg.InvalidatePane(res::IDC_COMPOSITE_PANE);
  dlg.RecordAlignmentStep();
}

void Turn(CComposerDlg& dlg, double step) {
  dlg.m_angle += step;
  dlg.m_compositeDirty = 1;
  dlg.m_placementDirty = 1;
  dlg.m_layersDirty = 1;
  dlg.InvalidatePane(res::IDC_COMPOSITE_PANE);
  dlg.RecordAlignmentStep();
}

// Zoom, keystone and lens are the turn's own pass: a step rebuilds as a turn does.
// Steps add in percent and are kept to the step's grid, so that ten steps
// in and ten out come back to exactly 100.
void WarpStep(CComposerDlg& dlg, double& term, double step) {
  term = std::round((term + step) * 1e4) / 1e4;
  dlg.m_compositeDirty = 1;
  dlg.m_placementDirty = 1;
  dlg.m_layersDirty = 1;
  dlg.InvalidatePane(res::IDC_COMPOSITE_PANE);
  dlg.RecordAlignmentStep();
}

}  // namespace

void CComposerDlg::OnZoomIn() { WarpStep(*this, m_zoom, kWarpStep); }
void CComposerDlg::OnZoomOut() { WarpStep(*this, m_zoom, -kWarpStep); }
void CComposerDlg::OnKeystoneTopWider() { WarpStep(*this, m_keystoneV, kWarpStep); }
void CComposerDlg::OnKeystoneTopNarrower() { WarpStep(*this, m_keystoneV, -kWarpStep); }
void CComposerDlg::OnKeystoneRightTaller() { WarpStep(*this, m_keystoneH, kWarpStep); }
void CComposerDlg::OnKeystoneRightShorter() { WarpStep(*this, m_keystoneH, -kWarpStep); }
void CComposerDlg::OnLensMiddleLarger() { WarpStep(*this, alignment_.lens, kWarpStep); }
void CComposerDlg::OnLensMiddleSmaller() { WarpStep(*this, alignment_.lens, -kWarpStep); }

// A view of the pane only: no alignment step, no layer rebuilt.
void CComposerDlg::OnViewDepthPoints() {
  ShowDepthPoints(m_showDepthPoints == 0);
  m_compositeDirty = 1;
  InvalidatePane(res::IDC_COMPOSITE_PANE);
}

void CComposerDlg::ShowDepthPoints(bool on) {
  m_showDepthPoints = on ? 1 : 0;
  services_.SetCheck(res::IDM_VIEW_DEPTH_POINTS, on);
}

void CComposerDlg::OnShiftLeftLarge() { Shift(*this, m_shiftX, -kLargeShift); }
void CComposerDlg::OnShiftLeftSmall() { Shift(*this, m_shiftX, -kSmallShift); }
void CComposerDlg::OnShiftRightSmall() { Shift(*this, m_shiftX, kSmallShift); }
void CComposerDlg::OnShiftRightLarge() { Shift(*this, m_shiftX, kLargeShift); }
void CComposerDlg::OnShiftUpLarge() { Shift(*this, m_shiftY, -kLargeShift); }
void CComposerDlg::OnShiftUpSmall() { Shift(*this, m_shiftY, -kSmallShift); }
void CComposerDlg::OnShiftDownSmall() { Shift(*this, m_shiftY, kSmallShift); }
void CComposerDlg::OnShiftDownLarge() { Shift(*this, m_shiftY, kLargeShift); }

void CComposerDlg::OnRotateCcwSmall() { Turn(*this, -kSmallTurn); }
void CComposerDlg::OnRotateCcwLarge() { Turn(*this, -kLargeTurn); }
void CComposerDlg::OnRotateCwSmall() { Turn(*this, kSmallTurn); }
void CComposerDlg::OnRotateCwLarge() { Turn(*this, kLargeTurn); }

// The check boxes leave m_compositeDirty alone: the invalidated composite
// pane lies in the next paint's update rectangle, which is enough.
void CComposerDlg::OnSwapToggle() {
  m_swap = m_swap == 0 ? 1 : 0;
  m_placementDirty = 1;
  m_layersDirty = 1;
  InvalidatePane(res::IDC_COMPOSITE_PANE);
  RecordAlignmentStep();
}

void CComposerDlg::OnBlackWhiteToggle() {
  m_blackWhite = m_blackWhite == 0 ? 1 : 0;
  m_placementDirty = 1;
  m_layersDirty = 1;
  InvalidatePane(res::IDC_COMPOSITE_PANE);
  RecordAlignmentStep();
}

void CComposerDlg::OnCreate3D() {
  // Every press starts the alignment afresh, whether or not it can create;
  // the report line described the alignment it replaces.
  alignmentReport_.clear();
  alignment_.geometry() = compose::Geometry{};
  // The report described the alignment just dropped.
  m_measured.reset();
  if (m_firstLoaded == 1 && m_secondLoaded == 1) {
    m_created = 1;
    m_compositeDirty = 1;
    m_placementDirty = 1;
    m_layersDirty = 1;
    InvalidatePane(res::IDC_COMPOSITE_PANE);
    RecordAlignmentStep();
    return;
  }
  RecordAlignmentStep();
  dialogs::CErrSav howToDoIt;
  howToDoIt.DoModal(services_);
}

}  // namespace app
