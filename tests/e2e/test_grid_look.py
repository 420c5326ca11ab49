"""What the fitted grid shows on the screen: each row in the colours of its
name, the selected row in the highlight colour while the dialog is active and
in light grey while another window is, the black lines, and the yellow
background only in the two 2-pixel strips at the right and at the bottom."""

import time
import unittest

from launcher_session import LauncherSession, main

COLOR_HIGHLIGHT = 13
WM_CLOSE = 0x0010
STANDARD = (255, 170, 127)
MARKED = (0, 128, 0)
UNFOCUSED_SELECTION = (192, 192, 192)
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
YELLOW = (255, 255, 0)
REPAINT_TIMEOUT = 10.0

# Two marked names, so that at least one of them is not the selected row 1
# whatever order the directory search gives; ".BAT" lists as an empty name.
BATCH_FILES = ["alpha.bat", "#marked.bat", "#.bat", "a#b.bat", ".BAT", "Close All.bat"]
OTHER_WINDOW = "Another program"


class GridPixels:
    """The grid's part of a screenshot, in the grid's client coordinates."""

    def __init__(self, shot, grid, rows):
        self.shot, self.left, self.top = shot, grid.client.left, grid.client.top
        self.width, self.height = grid.client.width, grid.client.height
        self.row_height = (self.height - 2) // rows

    def at(self, x, y):
        return self.shot.pixel(self.left + x, self.top + y)

    def all(self):
        return {(x, y): self.at(x, y) for y in range(self.height) for x in range(self.width)}

    def row_band(self, row):
        """(first, last) pixel lines of a row's cell, its divider line excluded."""
        return (row - 1) * self.row_height, row * self.row_height - 2

    def cell_corners(self, row):
        first, last = self.row_band(row)
        return {self.at(x, y) for x in (0, self.width - 4) for y in (first, last)}

    def cell(self, row):
        first, last = self.row_band(row)
        return [self.at(x, y) for y in range(first, last + 1) for x in range(self.width - 3)]


class GridLook(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with LauncherSession({name: "@echo off\r\n" for name in BATCH_FILES},
                             name="look") as session:
            other = session.start_closelog(OTHER_WINDOW)
            session.start()
            dialog = session.wait_dialog()
            names = session.listed_names()
            cls.entries = names + ["Close All"]
            cls.highlight = session.system_colour(COLOR_HIGHLIGHT)
            grid = session.grid()

            def screenshot_when(selection_colour):
                # The grid repaints on its own time after a change of focus.
                deadline = time.monotonic() + REPAINT_TIMEOUT
                while True:
                    pixels = GridPixels(session.screenshot(), grid, len(cls.entries))
                    if pixels.at(0, 0) == selection_colour or time.monotonic() > deadline:
                        return pixels

            cls.focused = screenshot_when(cls.highlight)
            other_window = session.find_window(OTHER_WINDOW)
            session.click(*other_window.client.centre)
            cls.unfocused = screenshot_when(UNFOCUSED_SELECTION)
            session.click(dialog.client.left + 40, dialog.window.top + 8)  # its caption
            cls.refocused = screenshot_when(cls.highlight)

            session.wintool("post", dialog.hwnd, WM_CLOSE, 0, 0)
            cls.exit_code = session.wait_exit()

    def expected_background(self, row):
        if row == len(self.entries) or not self.entries[row - 1].startswith("#"):
            return STANDARD
        return MARKED

    def test_lists_the_names_of_the_folder(self):
        self.assertEqual(sorted(self.entries[:-1]), sorted(name[:-4] for name in BATCH_FILES))
        self.assertEqual(self.exit_code, 0)

    def test_rows_show_the_colours_of_their_names(self):
        pixels = self.focused
        for row in range(2, len(self.entries) + 1):
            with self.subTest(row=row, name=self.entries[row - 1]):
                background = self.expected_background(row)
                self.assertEqual(pixels.cell_corners(row), {background})
                text = WHITE if background == MARKED else BLACK
                shown = set(pixels.cell(row))
                if self.entries[row - 1]:
                    self.assertIn(text, shown)
                else:
                    self.assertEqual(shown, {background}, "an empty name shows text")

    def test_selected_row_follows_the_dialog_activation(self):
        cases = [("focused", self.focused, self.highlight, WHITE),
                 ("another window active", self.unfocused, UNFOCUSED_SELECTION, BLACK),
                 ("dialog active again", self.refocused, self.highlight, WHITE)]
        for state, pixels, background, text in cases:
            with self.subTest(state):
                self.assertEqual(pixels.cell_corners(1), {background})
                if self.entries[0]:
                    self.assertIn(text, set(pixels.cell(1)))

    def test_only_the_selected_row_changes_with_the_activation(self):
        first, last = self.focused.row_band(1)
        outside = [(x, y) for y in range(last + 1, self.focused.height)
                   for x in range(self.focused.width)]
        for pixels in (self.unfocused, self.refocused):
            changed = [point for point in outside if pixels.at(*point) != self.focused.at(*point)]
            self.assertEqual(changed, [])

    def test_lines_and_yellow_strips(self):
        pixels = self.focused
        width, height, row_height = pixels.width, pixels.height, pixels.row_height
        everything = pixels.all()
        for row in range(1, len(self.entries) + 1):
            with self.subTest(divider_under_row=row):
                y = row * row_height - 1
                self.assertEqual({everything[x, y] for x in range(width - 2)}, {BLACK})
        with self.subTest("column line"):
            self.assertEqual({everything[width - 3, y] for y in range(height)}, {BLACK})
        with self.subTest("yellow exactly in the strips"):
            strips = {(x, y) for x in range(width) for y in range(height)
                      if x >= width - 2 or (y >= height - 2 and x != width - 3)}
            yellow = {point for point, colour in everything.items() if colour == YELLOW}
            self.assertEqual(yellow, strips)


if __name__ == "__main__":
    main()
