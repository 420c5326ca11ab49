// The launcher dialog's font.
#pragma once

#include <windows.h>

namespace loxar::win {

inline constexpr char kDialogFontFace[] = "Segoe UI Light";
inline constexpr int kDialogFontHeight = -26;  // a character height of 26 pixels, unscaled

// Creates the font; it is never deleted and lives as long as the process.
HFONT create_dialog_font();

}  // namespace loxar::win
