// The launcher's list: the batch files of the working directory, by name
// without extension, followed by the "Close All" row.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform.h"

namespace loxar {

// Element k of the list is row k (counted from 1); the last row is always
// "Close All" and is recognised by its position alone.
using EntryList = std::vector<std::string>;

inline constexpr std::string_view kCloseAllText = "Close All";
inline constexpr std::string_view kBatchFilePattern = ".\\*.BAT";

// Whether a directory entry with this attribute word is listed.
bool is_listed(std::uint32_t attributes);

// A file name without path and extension, trimmed, on bytes: in UTF-8 the
// backslash, colon, full stop and blanks never occur inside another character.
std::string CFILENOEXT(std::string_view file_name);

// The names of the listed entries in search order, then "Close All".
EntryList build_entry_list(const std::vector<DirectoryEntry>& listing);

// Reads the working directory through the platform and builds the list.
EntryList read_entry_list(Platform& platform);

}  // namespace loxar
