// The launcher dialog: a modal dialog built in memory around the list grid.
#pragma once

#include <windows.h>

#include <functional>

#include "end_operation.h"
#include "grid_window.h"
#include "win_platform.h"

namespace loxar::win {

inline constexpr char kDialogCaption[] = "QV - Manager";
inline constexpr char kHelpText[] = "No Help file defined with SetHelpFile()";
inline constexpr char kHelpTitle[] = "Attention";

class LauncherDialog {
 public:
  // Every way of closing the dialog runs `end`.
  LauncherDialog(HFONT font, WinPlatform& platform, EndOperation& end);

  // The grid whose window the dialog creates with its own.
  void add_grid(GridWindow& grid) { grid_ = &grid; }

  // Shows the dialog modally; `initialise` runs once, before it first shows.
  // Returns when the dialog has ended and its window is gone.
  void activate(std::function<void()> initialise);

 private:
  static INT_PTR CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  INT_PTR handle(UINT message, WPARAM wparam, LPARAM lparam);
  INT_PTR initialise_window();
  void end();
  void show_help();
  void apply_font();
  void add_help_button();

  HFONT font_;
  WinPlatform& platform_;
  EndOperation& end_;
  GridWindow* grid_ = nullptr;
  std::function<void()> initialise_;
  HWND window_ = nullptr;
  bool help_shown_ = false;
  HBRUSH face_brush_;
  COLORREF text_colour_;
};

}  // namespace loxar::win
