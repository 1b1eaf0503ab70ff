/*
 * Specifies the keyboard map. CommandForKey turns a key and a modifier mask into a command id,
 * which the composer's OnCommand handles exactly as a button press. KeyBindings lists every
 * binding, and ShortcutText gives a command's label. The tests check the move and turn steps, the
 * zoom, keystone and lens steps with their readout and undo, that no key is bound twice and that
 * every binding refers to a window command, and which keys stay free.
 */
#include "app/KeyCommands.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "res/ResourceIds.h"
#include "res/Templates.h"
#include "support/ComposerFixture.h"

namespace {

using app::Key;
using testsupport::ComposerTest;

// The expected effect of one press on the first layer's shift and turn, measured from zero.
struct KeyStep {
  Key key;
  unsigned modifiers;
  int shiftX, shiftY;
  double angle;
};

// The keys move and turn the first layer as the keypad's buttons do,
// through the composer's own dispatch.
TEST_F(ComposerTest, KeysDriveTheKeypadCommands) {
  // Plain arrows move by 1 and shifted arrows by 6. Brackets turn by 0.5, or by 3.0 with Shift;
  // the left bracket turns negative.
  const KeyStep steps[] = {
      {Key::Left, app::kNoModifier, -1, 0, 0.0},  {Key::Right, app::kNoModifier, 1, 0, 0.0},
      {Key::Up, app::kNoModifier, 0, -1, 0.0},    {Key::Down, app::kNoModifier, 0, 1, 0.0},
      {Key::Left, app::kShift, -6, 0, 0.0},       {Key::Right, app::kShift, 6, 0, 0.0},
      {Key::Up, app::kShift, 0, -6, 0.0},         {Key::Down, app::kShift, 0, 6, 0.0},
      {Key::BracketLeft, app::kNoModifier, 0, 0, -0.5}, {Key::BracketRight, app::kNoModifier, 0, 0, 0.5},
      {Key::BracketLeft, app::kShift, 0, 0, -3.0},      {Key::BracketRight, app::kShift, 0, 0, 3.0},
  };
  OpenWindow(1000, 700);
  for (const KeyStep& step : steps) {
    // The trace label combines key and modifiers, so a failing row can be told apart from the
    // others with the same key.
    SCOPED_TRACE(static_cast<int>(step.key) * 10 + static_cast<int>(step.modifiers));
    // Every step starts from a zero alignment, a clean placement flag and an empty log, so each
    // expectation measures one press alone.
    dlg.m_shiftX = dlg.m_shiftY = 0;
    dlg.m_angle = 0.0;
    dlg.m_placementDirty = 0;
    services.ClearLog();
    const std::optional<int> command = app::CommandForKey(step.key, step.modifiers);
    ASSERT_TRUE(command.has_value());
    dlg.OnCommand(*command);
    EXPECT_EQ(dlg.m_shiftX, step.shiftX);
    EXPECT_EQ(dlg.m_shiftY, step.shiftY);
    EXPECT_EQ(dlg.m_angle, step.angle);
    // One press marks the placement dirty once and asks for exactly one repaint.
    EXPECT_EQ(dlg.m_placementDirty, 1);
    EXPECT_EQ(services.Invalidations().size(), 1u);  // the composite pane, as a button repaints it
  }
}

// The zoom, keystone and lens keys step their term by 0.1% (the readout's second
// line shows it, and is empty again when all are neutral); each press is
// one undo step, and the picture is rebuilt as after a turn.
TEST_F(ComposerTest, KeysStepZoomAndKeystone) {
  // term is a pointer to a Geometry member, so one table checks zoom, both keystones and lens
  // through the same loop.
  const struct {
    Key key;
    double compose::Geometry::*term;
    double value;
    const char* readout;
  } steps[] = {
      {Key::Equal, &compose::Geometry::zoom, 100.1, "Masshtab: 100,1%  Perspektiva: 0% / 0%"},
      {Key::Minus, &compose::Geometry::zoom, 99.9, "Masshtab: 99,9%  Perspektiva: 0% / 0%"},
      {Key::PageUp, &compose::Geometry::keystoneV, 0.1, "Masshtab: 100%  Perspektiva: 0,1% / 0%"},
      {Key::PageDown, &compose::Geometry::keystoneV, -0.1, "Masshtab: 100%  Perspektiva: -0,1% / 0%"},
      {Key::End, &compose::Geometry::keystoneH, 0.1, "Masshtab: 100%  Perspektiva: 0% / 0,1%"},
      {Key::Home, &compose::Geometry::keystoneH, -0.1, "Masshtab: 100%  Perspektiva: 0% / -0,1%"},
      {Key::Insert, &compose::Geometry::lens, 0.1, "Masshtab: 100%  Perspektiva: 0% / 0%  Linza: 0,1%"},
      {Key::Delete, &compose::Geometry::lens, -0.1, "Masshtab: 100%  Perspektiva: 0% / 0%  Linza: -0,1%"},
  };
  OpenWindow(1000, 700);
  for (const auto& step : steps) {
    SCOPED_TRACE(static_cast<int>(step.key));
    // The layers flag is cleared before each press so that the check after it shows this press
    // raised it.
    dlg.m_layersDirty = 0;
    const std::optional<int> command = app::CommandForKey(step.key, app::kNoModifier);
    ASSERT_TRUE(command.has_value());
    dlg.OnCommand(*command);
    EXPECT_EQ(dlg.Alignment().*step.term, step.value);
    EXPECT_EQ(dlg.m_layersDirty, 1);
    EXPECT_EQ(services.ControlText(res::IDC_READOUT_WARP), step.readout);
    // The undo after each press brings every term back to neutral, so the next row starts from
    // 100% and zeros.
    dlg.OnCommand(res::ID_EDIT_UNDO);
    EXPECT_EQ(dlg.Alignment(), app::AlignmentState{});
    EXPECT_EQ(services.ControlText(res::IDC_READOUT_WARP), "");
  }
}

// Every bound command is one a button or menu item of the window issues,
// and no key is bound twice.
TEST(KeyCommands, BindOnlyTheWindowsCommandsAndEachKeyOnce) {
  std::set<int> windowCommands;
  // Collects every command the window can issue: the ids of its template's controls and the
  // commands of every menu item.
  for (const res::ControlTemplate& c : res::ComposerTemplate().controls) windowCommands.insert(c.id);
  for (const res::Menu& menu : res::ComposerMenu())
    for (const res::MenuItem& item : menu.items) windowCommands.insert(item.command);
  std::set<std::pair<Key, unsigned>> keys;
  for (const app::KeyBinding& b : app::KeyBindings()) {
    // insert returns false when the same key and modifier pair is bound a second time.
    EXPECT_TRUE(keys.insert({b.key, b.modifiers}).second) << static_cast<int>(b.key);
    // A binding whose command is 0 is exempt from the window check.
    if (b.command != 0) {
      EXPECT_TRUE(windowCommands.count(b.command)) << b.command;
    }
  }
}

TEST(KeyCommands, OpenSaveHelpAndTheKeysLeftFree) {
  EXPECT_EQ(app::CommandForKey(Key::O, app::kCtrl), res::IDC_OPEN_FIRST);
  EXPECT_EQ(app::CommandForKey(Key::S, app::kCtrl), res::IDC_SAVE_3D);
  EXPECT_EQ(app::CommandForKey(Key::F1, app::kNoModifier), res::ID_HELP);
  EXPECT_EQ(app::CommandForKey(Key::Z, app::kNoModifier), res::ID_VIEW_LOUPE);
  // Modifiers must match exactly: Ctrl+Shift+O is a different command from Ctrl+O, and plain O or
  // Ctrl+Left has none.
  EXPECT_EQ(app::CommandForKey(Key::O, app::kCtrl | app::kShift), res::IDC_OPEN_STEREO_PAIR);
  EXPECT_EQ(app::CommandForKey(Key::O, app::kNoModifier), std::nullopt);
  EXPECT_EQ(app::CommandForKey(Key::Left, app::kCtrl), std::nullopt);
  EXPECT_EQ(app::ShortcutText(res::IDC_OPEN_FIRST), "Ctrl+O");
  EXPECT_EQ(app::ShortcutText(res::ID_HELP), "F1");
  EXPECT_EQ(app::ShortcutText(res::IDC_OPEN_STEREO_PAIR), "Ctrl+Shift+O");
  // A command with no key gets an empty label.
  EXPECT_EQ(app::ShortcutText(res::IDC_CREATE_3D), "");
}

}  // namespace
