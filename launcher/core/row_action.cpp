// The row action: the last row ends the dialog, any other starts its batch file.
#include "row_action.h"

#include "batch_start.h"

namespace loxar {

void row_action(int row, const EntryList& entries, Platform& platform, EndOperation& end) {
  // The last row is known by its position, whatever its text.
  if (row == static_cast<int>(entries.size())) {
    (void)end.run();
    return;
  }
  START_RDP(platform, entries[row - 1]);
}

}  // namespace loxar
