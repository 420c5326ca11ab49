// Starting the batch file of a row.
#include "batch_start.h"

namespace loxar {

std::string batch_command_line(std::string_view name) {
  std::string line = "\"";
  line += name;
  line += ".bat\"";
  return line;
}

void START_RDP(Platform& platform, std::string_view name) {
  platform.start_command(batch_command_line(name));
}

}  // namespace loxar
