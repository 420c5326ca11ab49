// The launcher dialog's end operation, shared by every way of closing it.
#pragma once

#include <functional>

#include "platform.h"

namespace loxar {

// How many end operations may be under way at once. A close command that
// arrives while this many are running (a held Escape key, a flood of close
// messages) is dropped; the ones under way still end the dialog. Once one of
// them has ended the dialog, every further close command is dropped too, so
// that a program re-posting close messages until the dialog is gone cannot
// keep starting runs.
inline constexpr int kMaxNestedEndOperations = 3;

class EndOperation {
 public:
  using Validation = std::function<bool()>;

  EndOperation(Platform& platform, Validation validation);

  // Runs the validation; when it allows, ends the dialog and dispatches the
  // pending messages. True when this run ended the dialog.
  bool run();

  int depth() const { return depth_; }

 private:
  Platform& platform_;
  Validation validation_;
  int depth_ = 0;
  bool ended_ = false;
};

}  // namespace loxar
