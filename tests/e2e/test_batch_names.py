"""Batch files whose names hold blanks, the command interpreter's special
characters, inner dots, mixed case, letters of any script or nothing at all:
choosing a row runs exactly that row's file, and never a file whose name is a
part of it; closing asks exactly the windows whose titles begin with a name."""

import unittest

from grid_rows import RunLog
from launcher_session import LauncherSession, batch_appending, main
from test_close_all import launcher_requests, quiet_batches, start_targets, titles_of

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
    "Büro": "u-umlaut",
    "€uro": "euro-sign",
    "Ωmega": "omega",
    "ソフト": "katakana",
    "表": "kanji",
    "": "empty",
}
# What a name would run if the command interpreter cut it at a blank or
# read its special characters, or if a character's bytes were cut.
DECOYS = {"my": "decoy-my", "x": "decoy-x", "y": "decoy-y", "a": "decoy-a", "ab": "decoy-ab",
          "p": "decoy-p", "フト": "decoy-katakana"}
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
            self.assertEqual(sorted(names), sorted(TOKENS), "the folder is not listed as written")
            log = RunLog(session, self)

            for row, name in enumerate(names, start=1):
                with self.subTest(name=name, row=row):
                    session.xdotool("key", "--delay", "0", "Home", *["Down"] * (row - 1),
                                    "Return")
                    log.expect([TOKENS[name]], f"row {row}, {name!r}")


class NamesInAnyScript(unittest.TestCase):
    def test_closing_asks_the_windows_that_begin_with_each_name_only(self):
        window_of = {"café": "café – Editor", "Ωmega": "Ωmega — viewer", "ソフト": "ソフト window"}
        decoy = "フト window"
        names = ("ソフト", "Ωmega", "café", "€uro", "Büro")
        with LauncherSession(quiet_batches(*names), name="names-close") as session:
            unicode_windows = start_targets(session, *window_of.values(), decoy)
            ansi_window = start_targets(session, "€uro", ansi=True)
            order = session.listed_names()
            session.start()
            session.wait_dialog()

            session.key("Escape")

            self.assertEqual(session.wait_exit(), 0)
            self.assertEqual(titles_of(launcher_requests(session, unicode_windows)),
                             [window_of[name] for name in order if name in window_of],
                             f"list order {order}")
            self.assertEqual(titles_of(launcher_requests(session, ansi_window)), ["€uro"])
            self.assertIsNotNone(session.find_window(decoy))


if __name__ == "__main__":
    main()
