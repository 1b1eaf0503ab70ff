// Undo and redo of the alignment over the commands that change it, and the
// readout that shows it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AlignmentHistory.h"
#include "app/AlignmentReadout.h"
#include "res/ResourceIds.h"
#include "support/ComposerFixture.h"
#include "support/PictureFixtures.h"
#include "support/TempFolder.h"

namespace {

using app::AlignmentState;
using testsupport::ComposerTest;
using testsupport::MakePicture;
using testsupport::PutPicture;
using testsupport::Slot;

// Short names for the command ids used in the sequences below.
constexpr int kCreate = res::IDC_CREATE_3D;
constexpr int kRight = res::IDC_SHIFT_RIGHT_SMALL;
constexpr int kRightLarge = res::IDC_SHIFT_RIGHT_LARGE;
constexpr int kLeftLarge = res::IDC_SHIFT_LEFT_LARGE;
constexpr int kUp = res::IDC_SHIFT_UP_SMALL;
constexpr int kTurnCw = res::IDC_ROTATE_CW_SMALL;
constexpr int kTurnCcwLarge = res::IDC_ROTATE_CCW_LARGE;
constexpr int kSwap = res::IDC_SWAP;
constexpr int kGrey = res::IDC_BLACK_WHITE;
constexpr int kUndo = res::ID_EDIT_UNDO;
constexpr int kRedo = res::ID_EDIT_REDO;

// Builds an expected AlignmentState field by field; any field not set here keeps its default.
AlignmentState State(int shiftX, int shiftY, double angle, int swap, int blackWhite, int created) {
  AlignmentState s;
  s.shiftX = shiftX;
  s.shiftY = shiftY;
  s.angle = angle;
  s.swap = swap;
  s.blackWhite = blackWhite;
  s.created = created;
  return s;
}

// Prints the six fields compared here, so a failed comparison shows which field differs.
std::string Describe(const AlignmentState& s) {
  return "shift " + std::to_string(s.shiftX) + "," + std::to_string(s.shiftY) + " angle " + std::to_string(s.angle) +
         " swap " + std::to_string(s.swap) + " grey " + std::to_string(s.blackWhite) + " created " +
         std::to_string(s.created);
}

// Uniform grey picture; the pixel values play no part in the history tests.
draw::HBITMAP Grey(int w, int h) {
  return MakePicture(w, h, [](int, int) { return 0x808080u; });
}

// Both pictures in, no 3D picture yet.
class AlignmentHistoryTest : public ComposerTest {
 protected:
  // Every test starts with a 1000 x 700 window and two 40 x 30 pictures loaded, but no 3D picture
  // yet.
  void SetUp() override {
    ComposerTest::SetUp();
    OpenWindow(1000, 700);
    PutPicture(dlg, Slot::First, Grey(40, 30));
    PutPicture(dlg, Slot::Second, Grey(40, 30));
  }
  // Sends each command in order, as the user would press them.
  void Run(const std::vector<int>& commands) {
    for (int id : commands) dlg.OnCommand(id);
  }
};

// Names one command run and the state it must end in; the name is shown by SCOPED_TRACE on
// failure.
struct Sequence {
  const char* name;
  std::vector<int> commands;
  AlignmentState expected;
  // Undone back to the pictures as they came, when the readout was empty.
  bool asLoaded = false;
};

// Worked trace of "a new command drops what could be redone": create, right, right reaches shiftX
// 2, and undo goes back to 1. Large left then gives 1 - 6 = -5, and the redo that follows finds
// nothing to redo.
TEST_F(AlignmentHistoryTest, UndoAndRedoRestoreTheExactState) {
  const Sequence sequences[] = {
      {"a nudge undone", {kCreate, kRight, kUndo}, State(0, 0, 0.0, 0, 0, 1)},
      {"the first create undone", {kRight, kCreate, kUndo}, State(1, 0, 0.0, 0, 0, 0)},
      {"a second create undone brings the alignment back",
       {kCreate, kRightLarge, kUp, kTurnCw, kCreate, kUndo},
       State(6, -1, 0.5, 0, 0, 1)},
      {"all undone then all redone",
       {kCreate, kRight, kTurnCw, kSwap, kGrey, kUndo, kUndo, kUndo, kUndo, kUndo, kRedo, kRedo, kRedo, kRedo,
        kRedo},
       State(1, 0, 0.5, 1, 1, 1)},
      {"half undone", {kCreate, kRight, kTurnCcwLarge, kSwap, kGrey, kUndo, kUndo}, State(1, 0, -3.0, 0, 0, 1)},
      {"undo beyond the start does nothing", {kRight, kUndo, kUndo, kUndo}, State(0, 0, 0.0, 0, 0, 0), true},
      {"redo beyond the end does nothing", {kRight, kUndo, kRedo, kRedo}, State(1, 0, 0.0, 0, 0, 0)},
      {"a new command drops what could be redone",
       {kCreate, kRight, kRight, kUndo, kLeftLarge, kRedo},
       State(-5, 0, 0.0, 0, 0, 1)},
      {"a command that changes nothing is no step", {kCreate, kCreate, kUndo}, State(0, 0, 0.0, 0, 0, 0), true},
      {"a check box ticked twice is two steps", {kSwap, kSwap, kUndo}, State(0, 0, 0.0, 1, 0, 0)},
      {"a create undone and redone", {kRight, kCreate, kUndo, kRedo}, State(0, 0, 0.0, 0, 0, 1)},
  };
  // Each sequence gets its own services and dialog, so no history, log or tick carries over from
  // the one before.
  for (const Sequence& s : sequences) {
    SCOPED_TRACE(s.name);
    app::HeadlessServices seqServices;
    app::CComposerDlg composer(seqServices);
    testsupport::OpenWindow(seqServices, composer, 1000, 700);
    PutPicture(composer, Slot::First, Grey(40, 30));
    PutPicture(composer, Slot::Second, Grey(40, 30));
    for (int id : s.commands) composer.OnCommand(id);
    // The Describe strings give a readable failure message. The next line compares the whole
    // state, including the fields Describe leaves out.
    EXPECT_EQ(Describe(composer.Alignment()), Describe(s.expected));
    EXPECT_EQ(composer.Alignment(), s.expected);
    // The readout and the ticks follow whatever brought the state.
    EXPECT_EQ(seqServices.ControlText(res::IDC_READOUT),
              s.asLoaded ? "" : app::AlignmentReadout(s.expected.shiftX, s.expected.shiftY, s.expected.angle));
    // The ticks are compared only if the run set a check box at least once.
    if (seqServices.CountCalls(app::HeadlessServices::CallKind::SetCheck) > 0) {
      EXPECT_EQ(seqServices.IsChecked(kSwap), s.expected.swap != 0);
      EXPECT_EQ(seqServices.IsChecked(kGrey), s.expected.blackWhite != 0);
    }
  }
}

// Undoing (and redoing) a step asks for the repaint the command itself
// asked for: the same dirty flags and the composite pane invalidated.
TEST_F(AlignmentHistoryTest, UndoAndRedoSetTheFlagsOfTheCommandTheyReverse) {
  // Create comes first for every command but create itself, so each command is measured with a 3D
  // picture present.
  for (int id : {kRight, kTurnCw, kSwap, kGrey, kCreate}) {
    SCOPED_TRACE(id);
    if (id != kCreate) Run({kCreate});
    auto clearFlags = [&] {
      dlg.m_compositeDirty = dlg.m_placementDirty = dlg.m_layersDirty = 0;
      services.ClearLog();
    };
    clearFlags();
    dlg.OnCommand(id);
    // These are what the command set on its own; undo and then redo must reproduce exactly these
    // flags and invalidations.
    const std::vector<int> commandFlags{dlg.m_compositeDirty, dlg.m_placementDirty, dlg.m_layersDirty};
    const std::vector<draw::Rect> commandInvalidations = services.Invalidations();
    for (int reverse : {kUndo, kRedo}) {
      clearFlags();
      dlg.OnCommand(reverse);
      // A create, made or unmade, is a turn's work as well.
      EXPECT_EQ((std::vector<int>{dlg.m_compositeDirty, dlg.m_placementDirty, dlg.m_layersDirty}), commandFlags);
      EXPECT_EQ(services.Invalidations(), commandInvalidations);
    }
    // Back to no 3D picture and nothing ticked for the next round.
    Run({kUndo});
    // A second undo reverses the create made at the start of this round.
    if (id != kCreate) Run({kUndo});
    // All fields back at their defaults, so the next command starts from the same place.
    ASSERT_EQ(dlg.Alignment(), AlignmentState{});
  }
}

// Swap then grey, then one undo: only grey loses its tick. A second undo clears swap, and two
// redos bring both ticks back.
TEST_F(AlignmentHistoryTest, UndoneCheckBoxesLoseTheirTickAndRedoneOnesRegainIt) {
  Run({kSwap, kGrey, kUndo});
  EXPECT_TRUE(services.IsChecked(kSwap));
  EXPECT_FALSE(services.IsChecked(kGrey));
  Run({kUndo});
  EXPECT_FALSE(services.IsChecked(kSwap));
  Run({kRedo, kRedo});
  EXPECT_TRUE(services.IsChecked(kSwap));
  EXPECT_TRUE(services.IsChecked(kGrey));
}

// The new first picture clears created but keeps the shift of 1 and the angle of 0.5. Undo then
// has nothing before that state to go back to.
TEST_F(AlignmentHistoryTest, LoadingAPictureStartsANewHistory) {
  fixtures::TempFolder folder;
  const std::string path = folder.Write("first.bmp", fixtures::MakeBmp24(20, 10, testsupport::PatternWord));
  Run({kCreate, kRight, kTurnCw});
  // The queued answer makes the open dialog accept the written bitmap.
  services.QueueFileAnswer(true, path);
  Run({res::IDC_OPEN_FIRST});
  // The new picture unmade the 3D picture; that is where the history starts.
  const AlignmentState loaded = State(1, 0, 0.5, 0, 0, 0);
  ASSERT_EQ(dlg.Alignment(), loaded);
  Run({kUndo});
  EXPECT_EQ(dlg.Alignment(), loaded);
  // A cancelled open changes nothing, the history included.
  Run({kRight});
  // This answer cancels the dialog, so the open that follows records nothing. The undo then
  // reverses only the nudge, and the state is the loaded one again.
  services.QueueFileAnswer(false, "");
  Run({res::IDC_OPEN_SECOND, kUndo});
  EXPECT_EQ(dlg.Alignment(), loaded);
}

// Records kMaxSteps + 3 distinct states, shiftX 1 to kMaxSteps + 3; each one returns true.
TEST(AlignmentHistory, KeepsTheNewestStepsUpToItsLimit) {
  app::AlignmentHistory history;
  const int steps = static_cast<int>(app::AlignmentHistory::kMaxSteps) + 3;
  for (int x = 1; x <= steps; ++x) EXPECT_TRUE(history.Record(State(x, 0, 0.0, 0, 0, 1)));
  // Recording the present state again is refused, as it is no new step.
  EXPECT_FALSE(history.Record(State(steps, 0, 0.0, 0, 0, 1)));
  int undone = 0;
  while (history.Undo()) ++undone;
  // Only kMaxSteps undos are possible. The oldest two states were dropped, so undoing as far as
  // possible stops at shiftX 3.
  EXPECT_EQ(undone, static_cast<int>(app::AlignmentHistory::kMaxSteps));
  EXPECT_EQ(history.Present().shiftX, 3);
  EXPECT_FALSE(history.CanUndo());
  EXPECT_TRUE(history.CanRedo());
}

// One readout input and the exact text expected for it.
struct ReadoutCase {
  int shiftX, shiftY;
  double angle;
  const char* text;
};

// The angle uses a decimal comma and at most three decimals, with no trailing zeros. For example,
// -3.5 gives "-3,5", and 1.9996 rounds up to "2".
TEST(AlignmentReadout, ShowsTheShiftAndUpToThreeDecimalsOfTheAngle) {
  const ReadoutCase cases[] = {
      {0, 0, 0.0, "Siljish: 0, 0 px  Burchak: 0\u00B0"},
      {-6, 12, -3.5, "Siljish: -6, 12 px  Burchak: -3,5\u00B0"},
      {1, -1, 0.125, "Siljish: 1, -1 px  Burchak: 0,125\u00B0"},
      {300, 0, 10.1, "Siljish: 300, 0 px  Burchak: 10,1\u00B0"},
      {0, 0, 30.0, "Siljish: 0, 0 px  Burchak: 30\u00B0"},
      // Rounded to thousandths, half away from nothing.
      {0, 0, -0.7346, "Siljish: 0, 0 px  Burchak: -0,735\u00B0"},
      {0, 0, 1.9996, "Siljish: 0, 0 px  Burchak: 2\u00B0"},
      // Nothing left after rounding has no sign.
      {0, 0, -0.0004, "Siljish: 0, 0 px  Burchak: 0\u00B0"},
      {0, 0, -0.0, "Siljish: 0, 0 px  Burchak: 0\u00B0"},
  };
  // The angle goes into the failure message, because the text alone may hide a rounding
  // difference.
  for (const ReadoutCase& c : cases) {
    EXPECT_EQ(app::AlignmentReadout(c.shiftX, c.shiftY, c.angle), c.text) << c.angle;
  }
}

}  // namespace
