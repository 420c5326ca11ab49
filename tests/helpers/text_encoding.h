// Converting the helpers' UTF-16 text to byte strings of a code page.
#pragma once

#include <windows.h>

#include <string>

inline std::string encode(const std::wstring& text, UINT code_page) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  const int size =
      WideCharToMultiByte(code_page, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(code_page, 0, text.data(), length, out.data(), size, nullptr, nullptr);
  return out;
}
