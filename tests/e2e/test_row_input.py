"""Choosing rows with the mouse on the real launcher: a press runs the row
pressed and selects it, a double click runs it twice, the secondary button
and the wheel only move the selection, presses on the lines between rows and
on the column's edge do nothing, and the last row ends the program."""

import contextlib
import time
import unittest

from grid_rows import APART, GridGeometry, RunLog
from launcher_session import LauncherSession, batch_appending, main

# "Close All" here is a batch file's name: its row is not the last one.
TOKENS = {"alpha": "alpha", "beta": "beta", "Close All": "closeall", "delta": "delta"}
BATCH_FILES = {f"{name}.bat": batch_appending(token) for name, token in TOKENS.items()}
WHEEL_UP, WHEEL_DOWN = 4, 5
SECONDARY = 3
MOUSE_KEY = r"HKCU\Control Panel\Mouse"
# Under Wine the second press of a quick double click is lost when the first
# press's batch file opens its console window in between, so the double-click
# tests give the user time to wait for each run before the next press.
SLOW_DOUBLE_CLICK_MS = "10000"
# A double-click area this high (twice the farthest a second press may lie
# from the first) pairs presses 6 pixels either side of a row boundary, clear
# of the line between the rows.
TALL_DOUBLE_CLICK_AREA = "32"


class MouseOnRows(unittest.TestCase):
    def open(self, session):
        session.start()
        session.wait_dialog()
        session.regain_focus()
        self.names = session.listed_names()
        self.assertEqual(sorted(self.names), sorted(TOKENS), "the folder is not listed as written")
        self.rows = len(self.names) + 1
        self.grid = GridGeometry.of(session.grid(), self.rows)
        self.log = RunLog(session, self)
        self.session = session

    def token(self, row):
        return TOKENS[self.names[row - 1]]

    def click(self, x, y, button=1):
        self.session.click(*self.grid.at(x, y), button=button)

    def wheel(self, button, notches, y):
        x, y = self.grid.at(self.grid.width // 3, y)
        self.session.xdotool("mousemove", x, y, "click", "--repeat", notches, "--delay", 200,
                             button)

    def expect_selected(self, row):
        self.session.key("Return")
        self.log.expect([self.token(row)], f"Enter did not run row {row}, the selected one")

    def assert_open(self):
        self.assertIsNone(self.session.process.poll(), "the program ended")
        self.assertIsNotNone(self.session.dialog(), "the dialog closed")

    def test_presses_run_the_row_pressed_and_leave_it_selected(self):
        with LauncherSession(BATCH_FILES, name="press") as session:
            self.open(session)
            close_all_file = self.names.index("Close All") + 1

            for row in (2, close_all_file):
                self.session.click(*self.grid.row_centre(row))
                self.log.expect([self.token(row)], f"a press on row {row}")
                self.assert_open()
                self.expect_selected(row)

            self.click(self.grid.width // 3, self.grid.row_middle(1), button=SECONDARY)
            self.expect_selected(1)

            self.wheel(WHEEL_DOWN, 2, self.grid.row_middle(2))
            self.expect_selected(3)
            self.wheel(WHEEL_UP, 1, self.grid.row_middle(4))
            self.expect_selected(2)
            self.assert_open()

    def test_presses_on_row_lines_and_column_edge_run_nothing(self):
        with LauncherSession(BATCH_FILES, name="dead-zones") as session:
            self.open(session)
            session.key("Down")  # row 2, so that a press that selects would show
            height, edge, middle = self.grid.row_height, self.grid.column_right, self.grid.width // 2
            row_lines = [(middle, boundary * height + offset)
                         for boundary in (1, 2, self.rows) for offset in (-1, 0, 1)]
            column_edge = [(edge + offset, self.grid.row_middle(row))
                           for offset, row in ((-1, 1), (0, 3), (1, self.rows))]
            for x, y in row_lines + column_edge:
                self.click(x, y)
                time.sleep(APART)
            self.assert_open()
            self.expect_selected(2)

    def test_outermost_pixels_count_as_the_cells_beside_them(self):
        with LauncherSession(BATCH_FILES, name="outer-pixels") as session:
            self.open(session)
            self.click(0, self.grid.row_middle(3))
            self.log.expect([self.token(3)], "a press on the leftmost pixel column runs its row")
            self.click(self.grid.width // 2, 0)
            self.log.expect([self.token(1)], "a press on the topmost pixel row runs row 1")
            self.expect_selected(1)
            # Right of the column's edge: the selected row runs, the selection stays.
            self.click(self.grid.width - 1, self.grid.row_middle(4))
            self.log.expect([self.token(1)], "a press right of the column runs the selected row")
            self.expect_selected(1)

    def test_double_clicks_run_the_selected_row_once_more_on_each_second_press(self):
        with LauncherSession(BATCH_FILES, name="double-click") as session, \
                mouse_settings(session, DoubleClickSpeed=SLOW_DOUBLE_CLICK_MS,
                               DoubleClickHeight=TALL_DOUBLE_CLICK_AREA):
            self.open(session)
            session.xdotool("mousemove", *self.grid.row_centre(4))
            for press in ("first press", "second press", "third press"):
                session.xdotool("click", "1")
                self.log.expect([self.token(4)], f"the {press} of a triple click",
                                regain_focus=False)
            session.regain_focus()
            self.expect_selected(4)

            x, boundary = self.grid.width // 2, 2 * self.grid.row_height
            session.xdotool("mousemove", *self.grid.at(x, boundary - 6), "click", "1")
            self.log.expect([self.token(2)], "the first press of a double click",
                            regain_focus=False)
            session.xdotool("mousemove", *self.grid.at(x, boundary + 6), "click", "1")
            self.log.expect_nothing("a second press on the next row")
            session.regain_focus()
            self.expect_selected(2)

    def test_a_press_on_the_last_row_ends_the_program_and_runs_nothing(self):
        with LauncherSession(BATCH_FILES, name="press-last") as session:
            self.open(session)
            session.click(*self.grid.row_centre(self.rows))
            self.assertEqual(session.wait_exit(), 0)
            self.log.expect_nothing("the last row ran a batch file")


@contextlib.contextmanager
def mouse_settings(session, **values):
    """The prefix's mouse settings changed for one launcher run, then put
    back; the harness's set-up puts them back too, should the run be killed."""
    for name, value in values.items():
        session.harness.change_setting(MOUSE_KEY, name, value)
    try:
        yield
    finally:
        session.harness.restore_settings()


if __name__ == "__main__":
    main()
