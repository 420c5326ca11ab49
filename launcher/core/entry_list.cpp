// Building the launcher's list from the batch files of the working directory.
#include "entry_list.h"

namespace loxar {
namespace {

// Attribute bits of a directory entry.
constexpr std::uint32_t kLeftOut = 0x2 | 0x4 | 0x8 | 0x10;  // hidden, system, volume label, directory
// Read-only, archive, normal, and temporary up to integrity stream (0x100 to 0x8000).
constexpr std::uint32_t kListedWith = 0x1 | 0x20 | 0x80 | 0xFF00;

constexpr std::string_view kLeadingBlanks = " \t\n\r";

std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(kLeadingBlanks);
  if (first == std::string_view::npos) return {};
  text.remove_prefix(first);
  const auto last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

std::string_view without_path(std::string_view name) {
  const auto backslash = name.find('\\');
  if (backslash != std::string_view::npos && backslash + 1 < name.size())
    return name.substr(name.rfind('\\') + 1);
  const auto colon = name.find(':');
  if (colon != std::string_view::npos) return name.substr(colon + 1);
  return name;
}

std::string_view without_extension(std::string_view name) {
  const auto dot = name.rfind('.');
  return dot == std::string_view::npos ? name : name.substr(0, dot);
}

}  // namespace

bool is_listed(std::uint32_t attributes) {
  if (attributes & kLeftOut) return false;
  return attributes == 0 || (attributes & kListedWith) != 0;
}

std::string CFILENOEXT(std::string_view file_name) {
  return std::string(trim(without_extension(trim(without_path(file_name)))));
}

EntryList build_entry_list(const std::vector<DirectoryEntry>& listing) {
  EntryList entries;
  for (const auto& entry : listing)
    if (is_listed(entry.attributes)) entries.push_back(CFILENOEXT(entry.name));
  entries.emplace_back(kCloseAllText);
  return entries;
}

EntryList read_entry_list(Platform& platform) {
  return build_entry_list(platform.list_directory(kBatchFilePattern));
}

}  // namespace loxar
