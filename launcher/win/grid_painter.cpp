// Draws the list grid's paint plan with GDI.
#include "grid_painter.h"

#include "utf16.h"

namespace loxar::win {
namespace {

constexpr UINT kTextFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;

RECT to_rect(const Rect& r) { return {r.left, r.top, r.right, r.bottom}; }

// An opaque ExtTextOut with no text fills a rectangle without creating a brush.
void fill(HDC dc, const Rect& area, Colour colour) {
  const RECT r = to_rect(area);
  SetBkColor(dc, colour);
  (void)ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
}

void text(HDC dc, const Rect& area, Colour colour, const std::string& element) {
  RECT r = to_rect(area);
  const std::wstring characters = to_utf16(element);
  SetTextColor(dc, colour);
  (void)DrawTextW(dc, characters.data(), static_cast<int>(characters.size()), &r, kTextFormat);
}

}  // namespace

void draw_paint_plan(HDC dc, const std::vector<PaintOp>& plan, const EntryList& entries,
                     HFONT font) {
  const int saved = SaveDC(dc);
  if (font) SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  for (const PaintOp& op : plan) {
    if (op.kind == PaintOp::Kind::Fill)
      fill(dc, op.rect, op.colour);
    else
      text(dc, op.rect, op.colour, entries[op.row - 1]);
  }
  RestoreDC(dc, saved);
}

}  // namespace loxar::win
