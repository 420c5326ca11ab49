// The launcher's UTF-8 strings and the UTF-16 of the Windows calls.
#pragma once

#include <string>
#include <string_view>

namespace loxar::win {

std::wstring to_utf16(std::string_view utf8);

// An unpaired surrogate becomes U+FFFD.
std::string to_utf8(std::wstring_view utf16);

}  // namespace loxar::win
