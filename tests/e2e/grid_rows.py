"""Where the launcher's rows are on the screen, and what running them left in
the log: shared by the end-to-end tests that choose rows by mouse and keys.

Every batch file of these tests appends its own token to runs.log, so the
log tells which files ran and how often. A batch file runs in a process of
its own, so a test waits for the lines it expects, gives a late extra line
time to show, and then compares.
"""

import time
from typing import NamedTuple

from launcher_session import WINDOW_TIMEOUT

# How long a run that should not have happened gets to show in the log.
SETTLE = 1.5
# Longer than the double-click time (500 ms), so that two presses never pair up.
APART = 0.7
# The fitted grid is exactly its rows plus this many pixels high.
FIT_EXTRA_HEIGHT = 2
# The widened column ends this many pixels left of the grid's right edge.
COLUMN_RIGHT_STRIP = 3


class GridGeometry(NamedTuple):
    """The fitted grid in screen pixels: its client rectangle, row height H
    and the column's right boundary R, counted from the grid's left edge."""
    left: int
    top: int
    width: int
    row_height: int
    column_right: int

    @classmethod
    def of(cls, grid, rows):
        height = grid.client.height - FIT_EXTRA_HEIGHT
        if height % rows:
            raise AssertionError(f"a grid {grid.client.height} pixels high does not fit {rows} rows")
        width = grid.client.width
        return cls(grid.client.left, grid.client.top, width, height // rows,
                   width - COLUMN_RIGHT_STRIP)

    def at(self, x, y):
        """Screen coordinates of grid pixel (x, y)."""
        return self.left + x, self.top + y

    def row_middle(self, row):
        """The grid pixel line through the middle of a row, counted from 1."""
        return (row - 1) * self.row_height + self.row_height // 2

    def row_centre(self, row):
        return self.at(self.width // 2, self.row_middle(row))


class RunLog:
    """The batch files' log, read in steps: each expectation covers the lines
    added since the previous one."""

    def __init__(self, session, test):
        self.session = session
        self.test = test
        self.seen = 0

    def expect(self, tokens, what, regain_focus=True):
        """The next lines are exactly tokens (in any order when equal ones
        could race), and nothing follows them within SETTLE. Then, unless
        told not to, the dialog gets the focus back from the consoles."""
        wanted = self.seen + len(tokens)
        self.session.wait_log(wanted, timeout=WINDOW_TIMEOUT)
        time.sleep(SETTLE)
        log = self.session.read_log()
        new, self.seen = log[self.seen:], len(log)
        if new and regain_focus:  # the batch file's console took the foreground
            self.session.regain_focus()
        self.test.assertEqual(sorted(new), sorted(tokens), what)

    def expect_nothing(self, what):
        self.expect([], what)
