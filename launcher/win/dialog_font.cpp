// The launcher dialog's font: every field but face and height at its default.
#include "dialog_font.h"

namespace loxar::win {

HFONT create_dialog_font() {
  return CreateFontA(kDialogFontHeight, 0, 0, 0, 0, FALSE, FALSE, FALSE, 0, 0, 0, 0, 0,
                     kDialogFontFace);
}

}  // namespace loxar::win
