/*
 * Keeps the present step between an undo deque and a redo deque: Record pushes the present onto
 * undo and clears redo, while Undo and Redo move the present to the opposite deque and take the
 * new present from the back of the one walked.
 */
#include "app/AlignmentHistory.h"

#include <utility>

namespace app {

void AlignmentHistory::Reset(const AlignmentState& present, std::string report, bool readoutShown) {
  present_ = AlignmentStep{present, std::move(report), readoutShown};
  undo_.clear();
  redo_.clear();
}

bool AlignmentHistory::Record(const AlignmentState& now, std::string report) {
  // An unchanged state only takes the new report, so the redo deque survives.
  if (now == present_.state) {
    present_.report = std::move(report);
    return false;
  }
  undo_.push_back(std::move(present_));
  if (undo_.size() > kMaxSteps) undo_.pop_front();
  redo_.clear();
  present_ = AlignmentStep{now, std::move(report)};
  return true;
}

std::optional<AlignmentStep> AlignmentHistory::Undo() {
  if (undo_.empty()) return std::nullopt;
  redo_.push_back(std::move(present_));
  present_ = std::move(undo_.back());
  undo_.pop_back();
  return present_;
}

std::optional<AlignmentStep> AlignmentHistory::Redo() {
  if (redo_.empty()) return std::nullopt;
  undo_.push_back(std::move(present_));
  present_ = std::move(redo_.back());
  redo_.pop_back();
  return present_;
}

}  // namespace app
