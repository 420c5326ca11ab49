"""Choosing rows with the keyboard on the real launcher: Enter runs the
selected row once per key-down, with Shift or Ctrl too but not with Alt; the
moving keys go where they should and stop at the ends of the list; other keys
run nothing; Enter on the last row and Escape end the program."""

import unittest

from grid_rows import RunLog
from launcher_session import LauncherSession, batch_appending, main

TOKENS = {"alpha": "alpha", "beta": "beta", "gamma": "gamma", "delta": "delta"}
BATCH_FILES = {f"{name}.bat": batch_appending(token) for name, token in TOKENS.items()}
HELP_TITLE = "Attention"

# (keys, the row then selected), each from row 1 except where it says; the
# list has 4 batch-file rows, then the last row.
MOVES = [
    ("Down Down", 3),
    ("Down Down Down Up", 3),
    ("Up", 1),  # on the first row
    ("End Down Up", 4),  # Down on the last row stays there
    ("End Home", 1),
    ("Page_Down Up", 4),  # every row fits, so a page reaches the last row
    ("Down Down Page_Up", 1),
    ("ctrl+Page_Down Up", 4),
    ("End ctrl+Page_Up", 1),
]
# Keys the grid answers with nothing; Alt+Enter is a system key.
IDLE_KEYS = ["a", "Z", "1", "space", "BackSpace", "Left", "Right", "ctrl+Left", "ctrl+Up",
             "ctrl+Down", "F1", "Tab", "shift+Tab", "alt+Return"]


class KeysOnRows(unittest.TestCase):
    def open(self, session, tokens=TOKENS):
        session.start()
        session.wait_dialog()
        session.regain_focus()
        self.names = session.listed_names()
        self.assertEqual(sorted(self.names), sorted(tokens), "the folder is not listed as written")
        self.log = RunLog(session, self)
        self.session = session

    def token(self, row):
        return TOKENS[self.names[row - 1]]

    def keys(self, *keys):
        self.session.xdotool("key", "--delay", "0", *keys)

    def test_enter_runs_the_selected_row_once_per_key_down(self):
        with LauncherSession(BATCH_FILES, name="enter") as session:
            self.open(session)
            # Under Wine, keys still queued when a batch file's console opens go
            # to the console, so each key-down waits for the run before it.
            for press in ("first", "second", "third"):
                self.keys("Return")
                self.log.expect([self.token(1)], f"the {press} Enter key-down from the start")
            for key in ("KP_Enter", "shift+Return", "ctrl+Return", "shift+KP_Enter"):
                self.keys("Home", "Down", key)
                self.log.expect([self.token(2)], f"{key} on row 2")

    def test_moving_keys_select_the_expected_row(self):
        with LauncherSession(BATCH_FILES, name="moves") as session:
            self.open(session)
            for keys, row in MOVES:
                with self.subTest(keys):
                    self.keys("Home", *keys.split(), "Return")
                    self.log.expect([self.token(row)], f"{keys} then Enter")

    def test_other_keys_run_nothing_and_keep_the_selection(self):
        with LauncherSession(BATCH_FILES, name="idle-keys") as session:
            self.open(session)
            self.keys("Down", "Down")
            session.key(*IDLE_KEYS)
            self.log.expect_nothing("a key other than Enter ran a batch file")
            self.assertIsNone(session.find_window(HELP_TITLE), "F1 asked for help")
            self.assertTrue(session.grid_has_focus(), "a key took the focus from the grid")
            self.keys("Return")
            self.log.expect([self.token(3)], "the selection moved")

    def test_enter_on_the_last_row_and_escape_end_the_program_running_nothing(self):
        cases = [("End Return", BATCH_FILES), ("Down Down Escape", BATCH_FILES),
                 ("Return", {})]  # with no batch files the only row is the last
        for keys, batch_files in cases:
            with self.subTest(keys, batch_files=len(batch_files)), \
                    LauncherSession(batch_files, name="end-keys") as session:
                self.open(session, {name[:-len(".bat")] for name in batch_files})
                self.keys(*keys.split())
                self.assertEqual(session.wait_exit(), 0)
                self.log.expect_nothing("ending ran a batch file")


if __name__ == "__main__":
    main()
