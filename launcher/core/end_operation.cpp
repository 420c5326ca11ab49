// The end operation: validate, end the dialog, let pending messages through.
#include "end_operation.h"

#include <utility>

namespace loxar {

namespace {

// Counts one end operation as under way for as long as it lives, so that the
// count comes down again however the run leaves.
class NestingLevel {
 public:
  explicit NestingLevel(int& depth) : depth_(depth) { ++depth_; }
  ~NestingLevel() { --depth_; }
  NestingLevel(const NestingLevel&) = delete;
  NestingLevel& operator=(const NestingLevel&) = delete;

 private:
  int& depth_;
};

}  // namespace

EndOperation::EndOperation(Platform& platform, Validation validation)
    : platform_(platform), validation_(std::move(validation)) {}

bool EndOperation::run() {
  if (ended_ || depth_ >= kMaxNestedEndOperations) return false;
  const NestingLevel level(depth_);
  if (!validation_()) return false;
  platform_.end_dialog();
  ended_ = true;
  platform_.dispatch_pending_messages();
  platform_.post_held_quit();
  return true;
}

}  // namespace loxar
