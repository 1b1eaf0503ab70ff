// The "Anaglif" menu: how the two layers are mixed into the 3D picture.
#include <iterator>

#include "app/ComposerDlg.h"
#include "res/ResourceIds.h"

namespace app {
namespace {

struct ModeCommand {
  compose::AnaglyphMode mode;
  int command;
};

constexpr ModeCommand kModeCommands[] = {
    {compose::AnaglyphMode::Colour, res::IDM_MODE_COLOUR},
    {compose::AnaglyphMode::HalfColour, res::IDM_MODE_HALF},
    {compose::AnaglyphMode::Optimised, res::IDM_MODE_OPTIMISED},
    {compose::AnaglyphMode::Dubois, res::IDM_MODE_DUBOIS},
};

}  // namespace

int CommandOfAnaglyphMode(compose::AnaglyphMode mode) {
  for (const ModeCommand& m : kModeCommands) {
    if (m.mode == mode) return m.command;
  }
  return res::IDM_MODE_COLOUR;
}

void CComposerDlg::OnModeColour() { SetAnaglyphMode(compose::AnaglyphMode::Colour); }
void CComposerDlg::OnModeHalfColour() { SetAnaglyphMode(compose::AnaglyphMode::HalfColour); }
void CComposerDlg::OnModeOptimised() { SetAnaglyphMode(compose::AnaglyphMode::Optimised); }
void CComposerDlg::OnModeDubois() { SetAnaglyphMode(compose::AnaglyphMode::Dubois); }

void CComposerDlg::SetAnaglyphMode(compose::AnaglyphMode mode) {
  services_.SetCheck(CommandOfAnaglyphMode(mode), true);
  if (mode == m_anaglyphMode) return;
  m_anaglyphMode = mode;
  // Layers are split or kept in full colour by mode: they are made again,
  // as a check box makes them.
  m_placementDirty = 1;
  m_layersDirty = 1;
  InvalidatePane(res::IDC_COMPOSITE_PANE);
  RecordAlignmentStep();
}

}  // namespace app
