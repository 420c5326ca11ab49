// Text in the ANSI code page, for the tests' ANSI windows.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// A character the code page has no place for becomes its default character;
// `defaulted`, when given, tells whether that happened.
inline std::string to_ansi(std::wstring_view text, BOOL* defaulted = nullptr) {
  const int length = static_cast<int>(text.size());
  const int size =
      WideCharToMultiByte(CP_ACP, 0, text.data(), length, nullptr, 0, nullptr, defaulted);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, 0, text.data(), length, out.data(), size, nullptr, nullptr);
  return out;
}
