"""Stress: a flood of Escapes during a close-all run, a name that the dialog's
own title begins with, thousands of batch files with names as long as the
file system allows, windows that vanish while the run goes on, and a working
folder that cannot be listed. Each test is bounded and ends by itself."""

import os
import subprocess
import threading
import time
import unittest
from collections import Counter

from launcher_session import HELPERS_DIR, LauncherSession, batch_appending, main, windows_path

WM_CLOSE = 16
MAX_NESTED_RUNS = 3  # kMaxNestedEndOperations
QUIET_BATCH = "@echo off\r\n"
EXIT_TIMEOUT = 120.0
SYNC_TITLE = "~stress sync"


def quiet_batches(*names):
    return {f"{name}.bat": QUIET_BATCH for name in names}


def requests_per_title(session, log):
    """Once the launcher has ended: how many close requests each title of
    log's windows got from it. closelog handles its messages in the order they
    were posted, so every earlier request is logged once our own request to
    its sync window is."""
    sync = session.find_window(SYNC_TITLE)
    session.wintool("post", sync.hwnd, WM_CLOSE, 0, 0)
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        titles = [title for title, _ in log.entries()]
        if SYNC_TITLE in titles:
            return Counter(titles[:titles.index(SYNC_TITLE)])
        time.sleep(0.05)
    raise TimeoutError("closelog did not log our own close request")


class CloseCommandFloods(unittest.TestCase):
    def test_two_hundred_escapes_during_a_run_end_the_program_once(self):
        names = ["alpha", "beta", "gamma", "delta", "epsilon"]
        with LauncherSession({f"{n}.bat": batch_appending(n) for n in names},
                             name="storm") as session:
            targets = [f"{name} - Remote Desktop" for name in names]
            log = session.start_closelog(*targets, SYNC_TITLE, ignore=True)
            session.start()
            session.wait_dialog()

            session.xdotool("key", "--delay", "5", *["Escape"] * 200)

            self.assertEqual(session.wait_exit(EXIT_TIMEOUT), 0)
            counts = requests_per_title(session, log)
            self.assertEqual(set(counts), set(targets), "a listed window got no request")
            self.assertLessEqual(max(counts.values()), MAX_NESTED_RUNS,
                                 f"more close-all runs than the nesting bound: {counts}")
            self.assertEqual(session.read_log(), [], "an Escape ran a batch file")

    def test_a_name_that_the_dialog_title_begins_with_does_not_keep_it_open(self):
        with LauncherSession({"qv.bat": batch_appending("qv")}, name="qv") as session:
            session.start()
            session.wait_dialog()

            session.key("Escape")
            asked = time.monotonic()
            try:
                code = session.wait_exit(EXIT_TIMEOUT)
            except subprocess.TimeoutExpired:
                self.fail("the launcher kept closing itself and never ended")
            # One run is its final pause of 0.2 s; the slack is for a loaded machine.
            self.assertLess(time.monotonic() - asked, 10.0)
            self.assertEqual(code, 0)


class ManyBatchFiles(unittest.TestCase):
    FILES = 5000
    LONG_NAMES = 3

    def test_the_last_of_five_thousand_rows_is_reached_and_run(self):
        with LauncherSession(name="many") as session:
            longest = os.pathconf(session.folder, "PC_NAME_MAX")
            for i in range(self.FILES):
                stem = f"s{i:05d}"
                if i < self.LONG_NAMES:
                    stem = (stem + "-" + "L" * longest)[:longest - len(".bat")]
                session.write_file(f"{stem}.bat", batch_appending(f"run{i:05d}"))
            last_token = f"run{session.listed_names()[-1][1:6]}"
            session.start()
            session.wait_dialog(timeout=60)

            session.key("End", "Up", "Return")

            self.assertEqual(session.wait_log(1, timeout=30), [last_token],
                             "Enter did not run the last batch row alone")
            session.regain_focus()  # from the batch file's console
            session.key("Escape")
            self.assertEqual(session.wait_exit(EXIT_TIMEOUT), 0)


class VanishingWindows(unittest.TestCase):
    def test_windows_closed_on_their_request_or_ignoring_it_do_not_stop_the_run(self):
        names = ["alpha", "beta", "gamma", "delta", "omega"]
        with LauncherSession(quiet_batches(*names), name="vanish") as session:
            destroyed = session.start_closelog("alpha - 1", "gamma - 1", "delta - 1")
            stays = session.start_closelog("omega - stays", SYNC_TITLE, ignore=True)
            session.start()
            session.wintool("post", session.wait_dialog().hwnd, WM_CLOSE, 0, 0)

            self.assertEqual(session.wait_exit(EXIT_TIMEOUT), 0)
            self.assertEqual(sorted(t for t, _ in destroyed.wait_entries(3)),
                             ["alpha - 1", "delta - 1", "gamma - 1"])
            self.assertEqual(requests_per_title(session, stays), Counter({"omega - stays": 1}))

    def test_windows_coming_and_going_during_the_run_hide_no_window_from_its_name(self):
        # A search that stands on a window as it vanishes starts again from
        # the top, so every name still finds the window it has.
        names = ["alpha", "beta", "gamma", "delta", "omega"]
        with LauncherSession(quiet_batches(*names), name="flicker") as session:
            stays = session.start_closelog(*(f"{name} - stays" for name in names), SYNC_TITLE,
                                           ignore=True)
            session.start()
            session.wait_dialog()

            # Windows of the name beta come and go throughout the run, above
            # the others, each destroyed by its own program a moment after it
            # was made. They stay hidden, so that none takes the keyboard from
            # the dialog.
            running = threading.Event()
            running.set()
            flicker_log = windows_path(session.folder.parent / "flicker.log")

            def flicker():
                while running.is_set():
                    process = session.harness.start(
                        HELPERS_DIR / "closelog.exe", "--log", flicker_log, "--hidden",
                        "--timeout", 50, "beta - flicker", cwd=session.folder.parent,
                        stdout=subprocess.DEVNULL)
                    process.wait(timeout=30)

            flickering = threading.Thread(target=flicker)
            flickering.start()
            try:
                time.sleep(1.0)
                session.wintool("post", session.dialog().hwnd, WM_CLOSE, 0, 0)
                code = session.wait_exit(EXIT_TIMEOUT)
            finally:
                running.clear()
                flickering.join()

            self.assertEqual(code, 0)
            counts = requests_per_title(session, stays)
            # beta's own request may reach one of its flickering windows instead.
            self.assertLessEqual(counts.pop("beta - stays", 0), 1)
            self.assertEqual(counts, Counter(f"{name} - stays" for name in names if name != "beta"))


class UnlistableFolder(unittest.TestCase):
    def test_a_folder_that_cannot_be_listed_gives_close_all_alone(self):
        with LauncherSession({"alpha.bat": batch_appending("alpha")}, name="unlistable") as session:
            os.chmod(session.folder, 0o111)
            try:
                try:
                    os.listdir(session.folder)
                except PermissionError:
                    pass
                else:
                    self.skipTest("the folder can still be listed: permissions do not bind "
                                  "this user (root), and nothing else makes a listing fail")
                session.start()
                dialog = session.wait_dialog()
                self.assertEqual(
                    [w["title"] for w in session.wintool("list")
                     if int(w["pid"]) == dialog.pid and w["visible"] == "1"],
                    ["QV - Manager"], "the launcher showed a message")

                session.key("Return")  # on "Close All", the only row

                self.assertEqual(session.wait_exit(), 0)
            finally:
                os.chmod(session.folder, 0o755)


if __name__ == "__main__":
    main()
