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

std::optional<compose::AnaglyphMode> AnaglyphModeOfCommand(int command) {
  for (const ModeCommand& m : kModeCommands) {
    if (m.command == command) return m.mode;
  }
  return std::nullopt;
}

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

// The mode kept from the last run is where this one starts, not a step
// that undo could take back.
void CComposerDlg::StartInAnaglyphMode(compose::AnaglyphMode mode) {
  services_.SetCheck(CommandOfAnaglyphMode(mode), true);
  if (mode != m_anaglyphMode) {
    m_anaglyphMode = mode;
    m_placementDirty = 1;
    m_layersDirty = 1;
    InvalidatePane(res::IDC_COMPOSITE_PANE);
  }
  alignmentHistory_.Reset(Alignment(), alignmentReport_);
}

}  // namespace app
