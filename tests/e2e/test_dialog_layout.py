"""The dialog's size, style and place on the screen, and the grid's place in
it, for lists of 1, 4, 5 and 41 rows: the grid is fitted to its rows before the
dialog first shows, and the dialog is centred for its fitted size."""

import unittest
from typing import NamedTuple

from launcher_session import DIALOG_TITLE, LauncherSession, Rect, Window, main

WM_CLOSE = 0x0010
WS_VISIBLE = 0x10000000
WS_CLIPSIBLINGS = 0x04000000
DS_3DLOOK = 0x0004
WS_EX_DLGMODALFRAME = 0x0001
WS_EX_WINDOWEDGE = 0x0100
WS_EX_CONTEXTHELP = 0x0400
WS_EX_CONTROLPARENT = 0x00010000
# WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME
DIALOG_STYLE = 0x80C80080
# Bits the window system adds by itself to a dialog of that style.
STYLE_ADDED_BY_SYSTEM = WS_VISIBLE | WS_CLIPSIBLINGS | DS_3DLOOK
EX_STYLE_ADDED_BY_SYSTEM = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CONTROLPARENT

CLIENT_WIDTH, CLIENT_HEIGHT = 570, 400  # asked for, in pixels at base units 8 x 16
GRID_OFFSET = 10
GRID_MARGIN = 20
TALL_LIST = 41  # rows; taller than the 768-pixel desktop for any usable font


class Run(NamedTuple):
    rows: int
    dialog: Window
    grid: Window
    style: int
    ex_style: int
    focus: int
    states: list  # (visible, outer Rect) as the watch saw them
    exit_code: int


def to_pixels(units, base, per_base):
    """A dialog-unit length in pixels, rounded to the nearest as the window system does."""
    return (2 * units * base + per_base) // (2 * per_base)


def launch(session, rows):
    watch = session.watch_window(DIALOG_TITLE)
    session.start()
    dialog = session.wait_dialog()
    grid = session.grid()
    style = session.wintool("style", dialog.hwnd)[0]
    focus = session.wintool("focus", dialog.hwnd)[0]
    states = watch.states()
    session.wintool("post", dialog.hwnd, WM_CLOSE, 0, 0)
    return Run(rows, dialog, grid, int(style["style"], 16), int(style["exstyle"], 16),
               int(focus["focus"]), states, session.wait_exit())


class DialogLayout(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # One folder that grows between the runs: no batch file, 3, 4, 40.
        cls.runs = {}
        with LauncherSession(name="layout") as session:
            units = session.wintool("base-units")[0]
            cls.bx, cls.by = int(units["x"]), int(units["y"])
            cls.desktop = Rect(*map(int, session.wintool("desktop")[0]["window"].split(",")))
            written = 0
            for rows in (1, 4, 5, TALL_LIST):
                for number in range(written, rows - 1):
                    session.write_file(f"row{number:02}.bat", "@echo off\r\n")
                written = rows - 1
                cls.runs[rows] = launch(session, rows)

    def row_height(self):
        return self.runs[5].grid.client.height - self.runs[4].grid.client.height

    def test_every_run_ends_with_exit_code_0(self):
        for run in self.runs.values():
            with self.subTest(rows=run.rows):
                self.assertEqual(run.exit_code, 0)

    def test_client_width_is_the_asked_width_through_dialog_units(self):
        width_units = 4 * CLIENT_WIDTH // self.bx + 1
        for run in self.runs.values():
            with self.subTest(rows=run.rows):
                self.assertEqual(run.dialog.client.width, to_pixels(width_units, self.bx, 4))

    def test_template_height_before_the_fit(self):
        # Seen only when the watch caught the window still at the template's
        # place, before it was centred and fitted.
        height_units = 8 * CLIENT_HEIGHT // self.by + 1
        caught = [run for run in self.runs.values() if run.states and
                  run.states[0][1][:2] == (0, 0)]
        if not caught:
            self.skipTest("no run was seen before its dialog was centred")
        for run in caught:
            frame = run.dialog.window.height - run.dialog.client.height
            with self.subTest(rows=run.rows):
                self.assertEqual(run.states[0][1].height - frame,
                                 to_pixels(height_units, self.by, 8))

    def test_grid_sits_ten_units_in_and_twenty_pixels_from_the_right(self):
        left = to_pixels(2 * GRID_OFFSET * 4 // self.bx, self.bx, 4)
        top = to_pixels(2 * GRID_OFFSET * 8 // self.by, self.by, 8)
        for run in self.runs.values():
            with self.subTest(rows=run.rows):
                client, grid = run.dialog.client, run.grid.window
                self.assertEqual((grid.left - client.left, grid.top - client.top), (left, top))
                self.assertEqual(client.right - grid.right, GRID_MARGIN)

    def test_grid_holds_its_rows_and_two_pixels(self):
        row_height = self.row_height()
        self.assertGreater(row_height, 0)
        for run in self.runs.values():
            with self.subTest(rows=run.rows):
                self.assertEqual(run.grid.client.height, run.rows * row_height + 2)
                self.assertEqual(run.grid.window, run.grid.client, "the grid has a border")

    def test_a_row_more_makes_the_dialog_one_row_taller(self):
        self.assertEqual(self.runs[5].dialog.window.height - self.runs[4].dialog.window.height,
                         self.row_height())

    def test_space_below_the_grid_stays_as_the_template_gave_it(self):
        for run in self.runs.values():
            with self.subTest(rows=run.rows):
                self.assertEqual(run.dialog.client.bottom - run.grid.window.bottom, GRID_MARGIN)

    def test_dialog_is_centred_for_its_fitted_size(self):
        screen = self.desktop
        for run in self.runs.values():
            with self.subTest(rows=run.rows):
                outer = run.dialog.window
                self.assertEqual((outer.left, outer.top),
                                 (screen.left + screen.width // 2 - outer.width // 2,
                                  screen.top + screen.height // 2 - outer.height // 2))

    def test_a_list_taller_than_the_desktop_overflows_it_at_both_ends(self):
        outer = self.runs[TALL_LIST].dialog.window
        self.assertLess(outer.top, self.desktop.top)
        self.assertGreater(outer.bottom, self.desktop.bottom)

    def test_first_display_is_already_fitted_centred_and_focused_on_the_grid(self):
        for run in self.runs.values():
            with self.subTest(rows=run.rows):
                shown = [outer for visible, outer in run.states or [] if visible]
                self.assertTrue(shown, "the watch never saw the dialog shown")
                self.assertEqual(set(shown), {run.dialog.window})
                self.assertEqual(run.focus, run.grid.hwnd)

    def test_style_and_extended_style(self):
        for run in self.runs.values():
            with self.subTest(rows=run.rows):
                self.assertEqual(run.style & ~STYLE_ADDED_BY_SYSTEM, DIALOG_STYLE, hex(run.style))
                self.assertEqual(run.ex_style & ~EX_STYLE_ADDED_BY_SYSTEM, WS_EX_CONTEXTHELP,
                                 hex(run.ex_style))


if __name__ == "__main__":
    main()
