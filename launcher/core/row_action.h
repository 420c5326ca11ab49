// What choosing a row does: the last row ends the dialog, any other starts
// its batch file.
#pragma once

#include "end_operation.h"
#include "entry_list.h"
#include "platform.h"

namespace loxar {

void row_action(int row, const EntryList& entries, Platform& platform, EndOperation& end);

}  // namespace loxar
