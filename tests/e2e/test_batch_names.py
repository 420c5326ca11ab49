"""Batch files whose names hold blanks, the command interpreter's special
characters, inner dots, mixed case, a character of the ANSI code page or
nothing at all: choosing a row runs exactly that row's file, and never a file
whose name is a part of it."""

import unittest

from grid_rows import RunLog
from launcher_session import LauncherSession, batch_appending

# Name (the file name less its extension): the token its batch file logs.
HOSTILE = {
    "my vpn": "blank",
    "x & y": "ampersand",
    "a^b": "caret",
    "100%": "percent",
    "(p)": "parentheses",
    "p)": "closing-parenthesis",
    "bang!": "exclamation-mark",
    "semi;colon": "semicolon",
    "plus+": "plus",
    "comma,": "comma",
    "#hash": "hash",
    "a.b": "inner-dot",
    "MiXeD": "mixed-case",
    "café": "e-acute",
    "": "empty",
}
# What a name would run if the command interpreter cut it at a blank or
# read its special characters.
DECOYS = {"my": "decoy-my", "x": "decoy-x", "y": "decoy-y", "a": "decoy-a", "ab": "decoy-ab",
          "p": "decoy-p"}
TOKENS = HOSTILE | DECOYS
# The extension's case is the file's own; a name with no stem is only it.
FILE_NAMES = {"MiXeD": "MiXeD.Bat", "": ".BAT"}


class HostileNames(unittest.TestCase):
    def test_each_row_runs_its_own_file_only(self):
        batch_files = {FILE_NAMES.get(name, f"{name}.bat"): batch_appending(token)
                       for name, token in TOKENS.items()}
        with LauncherSession(batch_files, name="names") as session:
            session.start()
            session.wait_dialog()
            session.regain_focus()
            names = session.listed_names()
            # Wine shows a Linux name's UTF-8 é as é, which is 0xE9 in the launcher's code page.
            self.assertIn("café", names)
            self.assertEqual(sorted(names), sorted(TOKENS), "the folder is not listed as written")
            log = RunLog(session, self)

            for row, name in enumerate(names, start=1):
                with self.subTest(name=name, row=row):
                    session.xdotool("key", "--delay", "0", "Home", *["Down"] * (row - 1),
                                    "Return")
                    log.expect([TOKENS[name]], f"row {row}, {name!r}")


if __name__ == "__main__":
    unittest.main()
