#include "app/AlignmentHistory.h"

namespace app {

void AlignmentHistory::Reset(const AlignmentState& present) {
  present_ = present;
  undo_.clear();
  redo_.clear();
}

bool AlignmentHistory::Record(const AlignmentState& now) {
  if (now == present_) return false;
  undo_.push_back(present_);
  if (undo_.size() > kMaxSteps) undo_.pop_front();
  redo_.clear();
  present_ = now;
  return true;
}

std::optional<AlignmentState> AlignmentHistory::Undo() {
  if (undo_.empty()) return std::nullopt;
  redo_.push_back(present_);
  present_ = undo_.back();
  undo_.pop_back();
  return present_;
}

std::optional<AlignmentState> AlignmentHistory::Redo() {
  if (redo_.empty()) return std::nullopt;
  undo_.push_back(present_);
  present_ = redo_.back();
  redo_.pop_back();
  return present_;
}

}  // namespace app
