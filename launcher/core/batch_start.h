// Starting the batch file of a row.
#pragma once

#include <string>
#include <string_view>

#include "platform.h"

namespace loxar {

// The command line that starts the batch file `name`.bat from the platform's
// search path: the file name in double quotes, so that blanks and the
// command interpreter's special characters stay part of the name.
std::string batch_command_line(std::string_view name);

// Starts the batch file of a name and returns at once; nothing is reported.
void START_RDP(Platform& platform, std::string_view name);

}  // namespace loxar
