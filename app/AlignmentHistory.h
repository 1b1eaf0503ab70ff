#pragma once
#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "align/PairEstimate.h"
#include "compose/AnaglyphMode.h"
#include "compose/Geometry.h"

namespace app {

// The window's alignment record: the first picture's geometry that the
// keypad, the "Tekislash" menu and the automatic alignment set, with the
// check boxes, the colour mode and whether the 3D picture is made
// ("Yaratish 3D suratni"). The state record's fields are views of it, and
// one alignment step changes it. Plain values, so that a step is a copy and
// two states compare field by field.
struct AlignmentState : compose::Geometry {
  int swap = 0;
  int blackWhite = 0;
  int created = 0;
  compose::AnaglyphMode colourMode = compose::AnaglyphMode::Colour;
  // The measurement the report describes: undone with the alignment it
  // gave, so that the report never describes another state.
  std::shared_ptr<const align::PairEstimate> measured;

  bool operator==(const AlignmentState&) const = default;

  compose::Geometry& geometry() { return *this; }
  const compose::Geometry& geometry() const { return *this; }
};

// A state of the history with what the automatic alignment's report line
// said while it was the present one, so that undo and redo bring back the
// line that describes that alignment (or none), and whether the readout
// showed it: new pictures show none until their alignment first changes.
struct AlignmentStep {
  AlignmentState state;
  std::string report;
  bool readoutShown = true;
};

// The undo and redo stacks of the alignment. It keeps the present state, so
// that a command need only report the state it left: a different one is a
// step, an unchanged one is none.
class AlignmentHistory {
 public:
  // Steps beyond this many are forgotten from the oldest end.
  static constexpr std::size_t kMaxSteps = 10000;

  // Forgets every step; the history starts again at present.
  void Reset(const AlignmentState& present, std::string report = {}, bool readoutShown = true);
  // A state different from the present one becomes the present; the former
  // present is the step undo goes back to, and what could be redone is
  // dropped. Returns whether it was a step. The report line goes with the
  // present either way: a report without a change of alignment (a pair
  // that could not be aligned) is no step of its own.
  bool Record(const AlignmentState& now, std::string report = {});
  // The step one back (or forward), which becomes the present; nothing
  // when there is no such step.
  std::optional<AlignmentStep> Undo();
  std::optional<AlignmentStep> Redo();

  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  const AlignmentState& Present() const { return present_.state; }
  const std::string& PresentReport() const { return present_.report; }

 private:
  AlignmentStep present_;
  std::deque<AlignmentStep> undo_;
  std::deque<AlignmentStep> redo_;
};

}  // namespace app
