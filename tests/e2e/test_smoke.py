"""The program starts in a folder of batch files, shows its dialog, and ends
with exit code 0 on Escape."""

import unittest

from launcher_session import DIALOG_TITLE, LauncherSession, batch_appending, main


class Smoke(unittest.TestCase):
    def test_shows_the_dialog_and_ends_on_escape(self):
        batch_files = {f"{name}.bat": batch_appending(name) for name in ("alpha", "beta", "gamma")}
        with LauncherSession(batch_files, name="smoke") as session:
            session.start()
            dialog = session.wait_dialog()
            self.assertTrue(dialog.visible, f"{DIALOG_TITLE} is not shown")
            self.assertIsNotNone(session.grid(), "the dialog has no list grid")

            session.key("Escape")

            self.assertEqual(session.wait_exit(), 0)
            self.assertIsNone(session.dialog())
            self.assertEqual(session.read_log(), [], "Escape ran a batch file")


if __name__ == "__main__":
    main()
