// The list grid: a borderless one-column window class showing the entry list.
#pragma once

#include <windows.h>

#include <functional>

#include "entry_list.h"
#include "grid_input.h"
#include "grid_model.h"
#include "grid_paint.h"

namespace loxar::win {

inline constexpr char kGridClassName[] = "LoxarListGrid";
inline constexpr int kGridControlId = 100;

// Registers the grid's window class (CS_DBLCLKS, arrow cursor, no background
// brush); the dialog template creates the grid by this class name.
void register_grid_class(HINSTANCE instance);

class GridWindow {
 public:
  struct Callbacks {
    std::function<void()> row_action;  // run the row action for the selected row
    std::function<void()> escape;      // ask the dialog to end
  };

  GridWindow(const EntryList& entries, Callbacks callbacks);

  // Takes the window the dialog created from its template, lays it out from
  // its font (row height, margins, column width) and starts on row 1.
  void attach(HWND window);

  HWND hwnd() const { return window_; }
  int selected_row() const { return model_.selected_row; }
  int row_height() const { return model_.row_height; }
  int row_count() const { return static_cast<int>(entries_.size()); }

  // The data area's height: the whole client area, there being no header,
  // footer or row markers.
  int data_height() const;
  // From now on the height no longer follows the dialog's.
  void release_bottom_margin() { bottom_margin_set_ = false; }

  void focus();

 private:
  friend LRESULT CALLBACK grid_procedure(HWND, UINT, WPARAM, LPARAM);
  LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam);
  void use_font(HFONT font);
  void layout();
  void update_geometry();
  void apply(const GridCommand& command);
  void move_selection(int row);
  void on_paint();
  void paint_off_screen(HDC dc, const Rect& area);
  void paint(HDC dc, const Rect& area);

  const EntryList& entries_;
  Callbacks callbacks_;
  HWND window_ = nullptr;
  HFONT font_ = nullptr;
  GridModel model_;
  bool bottom_margin_set_ = true;
  int selection_colour_index_ = 0;  // the system colour of the focused selection
  int b_run_width_ = 0;             // the measured width the column is built on
};

}  // namespace loxar::win
