// Finding a top-level window by the beginning of its title.
#include "window_title.h"

#include <algorithm>

namespace loxar {
namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;

// The letters a to z in upper case; every other byte as it is.
char folded_byte(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool is_high_surrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

void append_utf8(std::string& out, char32_t code_point) {
  auto byte = [&](char32_t value) { out.push_back(static_cast<char>(value)); };
  if (code_point < 0x80) {
    byte(code_point);
  } else if (code_point < 0x800) {
    byte(0xC0 | (code_point >> 6));
    byte(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    byte(0xE0 | (code_point >> 12));
    byte(0x80 | ((code_point >> 6) & 0x3F));
    byte(0x80 | (code_point & 0x3F));
  } else {
    byte(0xF0 | (code_point >> 18));
    byte(0x80 | ((code_point >> 12) & 0x3F));
    byte(0x80 | ((code_point >> 6) & 0x3F));
    byte(0x80 | (code_point & 0x3F));
  }
}

std::string utf8_of(std::u16string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (is_high_surrogate(unit) && i + 1 < text.size() && is_low_surrogate(text[i + 1])) {
      append_utf8(out, 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (is_high_surrogate(unit) || is_low_surrogate(unit)) {
      append_utf8(out, kReplacementCharacter);
    } else {
      append_utf8(out, unit);
    }
  }
  return out;
}

// A title of characters up to U+00FF keeps one byte per character, so that it
// compares with names in the ANSI code page; any other is compared in UTF-8.
std::string eight_bit_of(std::u16string_view title) {
  const bool fits_in_bytes =
      std::all_of(title.begin(), title.end(), [](char16_t unit) { return unit < 0x100; });
  if (!fits_in_bytes) return utf8_of(title);
  return std::string(title.begin(), title.end());
}

}  // namespace

std::string eight_bit_title(const WindowText& text) {
  switch (text.kind) {
    case WindowText::Kind::Ansi:
      return text.ansi;
    case WindowText::Kind::Unicode:
      return eight_bit_of(text.wide);
    case WindowText::Kind::Gone:
      break;
  }
  return {};
}

bool title_begins_with(std::string_view title, std::string_view name) {
  if (name.empty() || title.size() < name.size()) return false;
  return std::equal(name.begin(), name.end(), title.begin(),
                    [](char a, char b) { return folded_byte(a) == folded_byte(b); });
}

WindowHandle FINDWND(Platform& platform, std::string_view name, WindowHandle passed_over) {
  for (WindowHandle window = platform.first_top_level_window(); window != 0;
       window = platform.next_window(window)) {
    if (window == passed_over) continue;
    if (title_begins_with(eight_bit_title(platform.window_text(window)), name)) return window;
  }
  return 0;
}

}  // namespace loxar
