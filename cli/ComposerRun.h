#pragma once
#include <optional>
#include <string>

#include "align/PairEstimate.h"

#include "cli/CliOptions.h"
#include "cli/ProgressLine.h"
#include "compose/JobMemory.h"

namespace cli {

// What a run found and wrote, for a batch's report.
struct RunRecord {
  std::optional<align::PairEstimate> found;  // what --auto measured
  std::string written;                    // the name written ("" when none)
};

// How a run holds its pictures (see compose/JobMemory.h): a plain save of
// two files reads them one after the other; every other run holds both.
compose::JobKind JobKindOf(const CliOptions& options);

// Makes OUTPUT from the pair: the two pictures loaded at the same time, the
// alignment the options give, then the pane, the whole 3D picture or the
// marked rectangle, composed as the window composes them and written band
// by band (a plain save of two files reads the second picture by rows, as
// the bands need them, once the first is read and its frame checked).
// Returns "" when
// OUTPUT was written, otherwise a one-line reason naming the file; nothing
// is written then. Loading and saving show on `progress`. May throw
// std::bad_alloc. With --export, or an OUTPUT ending in .mpo or .jps, the
// aligned pair's two views are written instead (see
// compose::Composition::RenderViews), the first input's Exif kept in an
// MPO file. Without OUTPUT (an alignment report alone) only the report is
// written. A run given a record fills it and prints nothing (the
// alignment line goes to the record instead).
std::string RunComposer(const CliOptions& options, ProgressLine& progress, RunRecord* record = nullptr);

// The name a save writes for OUTPUT: a name without an extension gets the
// save dialog's default one, ".jpg".
std::string SavedName(const std::string& output);

}  // namespace cli
