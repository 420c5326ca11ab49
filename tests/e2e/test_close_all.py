"""Closing the launcher asks the windows of the listed names to close: one
close request per name, to the topmost window whose title begins with it, in
list order, paced by the pauses; the dialog stays responsive meanwhile, and
however many close commands arrive, the program ends once."""

import itertools
import time
import unittest
from collections import Counter

from launcher_session import LauncherSession, batch_appending, main

WM_NULL = 0
WM_CLOSE = 16
FINAL_PAUSE_US = 200_000
PAUSE_AFTER_REQUEST_MS = 100
CLOCK_TOLERANCE_US = 2_000  # the granularity of the two programs' clocks
TICK_MS = 1  # the tick count's granularity
MAX_NESTED_RUNS = 3
QUIET_BATCH = "@echo off\r\n"
PROMPT_EXIT_S = 5.0

_sync_numbers = itertools.count(1)


def quiet_batches(*names):
    return {f"{name}.bat": QUIET_BATCH for name in names}


def start_targets(session, *titles, **options):
    """A closelog process with these titles, plus a window of its own that no
    name matches, through which launcher_requests() knows its log complete."""
    sync_title = f"~sync {next(_sync_numbers)}"
    log = session.start_closelog(*titles, sync_title, **options)
    log.sync_title = sync_title
    return log


def launcher_requests(session, log, timeout=20.0):
    """Once the launcher has ended: the close requests it posted to log's
    windows, [(title, microseconds)]. closelog handles its messages in the
    order they were posted, so all of the launcher's are logged before a
    request of our own to the sync window."""
    sync = session.find_window(log.sync_title)
    session.wintool("post", sync.hwnd, WM_CLOSE, 0, 0)
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        titles = [title for title, _ in log.entries()]
        if log.sync_title in titles:
            return log.entries()[:titles.index(log.sync_title)]
        time.sleep(0.05)
    raise TimeoutError("closelog did not log our own close request")


def titles_of(entries):
    return [title for title, _ in entries]


def z_order(session):
    """Titles of the top-level windows, from the top."""
    return [window["title"] for window in session.wintool("list")]


def topmost_match(session, name):
    return next(title for title in z_order(session) if title.upper().startswith(name.upper()))


def middle_row(session, rows):
    """The row at the middle of the screen, on which the centred dialog always
    stands however long the list, and that row's centre."""
    grid = session.grid().client
    row_height = (grid.height - 2) // rows
    screen_middle = int(session.wintool("desktop")[0]["window"].split(",")[3]) // 2
    row = (screen_middle - grid.top) // row_height + 1
    return row, (grid.left + grid.width // 2, grid.top + (row - 1) * row_height + row_height // 2)


class ClosingSequence(unittest.TestCase):
    def test_every_way_of_closing_posts_one_paced_request_per_matching_name(self):
        ways = {
            "Escape": lambda session, dialog: session.key("Escape"),
            "the Close All row": lambda session, dialog: session.key("End", "Return"),
            "a close message from another program":
                lambda session, dialog: session.wintool("post", dialog.hwnd, WM_CLOSE, 0, 0),
        }
        window_of = {"alpha": "alpha window", "beta": "Beta window"}  # gamma has none
        with LauncherSession(quiet_batches("alpha", "beta", "gamma"), name="close-ways") as session:
            order = session.listed_names()
            expected = [window_of[name] for name in order if name in window_of]
            for way, close in ways.items():
                with self.subTest(way=way):
                    log = start_targets(session, "alpha window", "Beta window", "delta",
                                        post_times=True)
                    session.start()
                    dialog = session.wait_dialog()
                    watch = session.watch_exit()

                    close(session, dialog)

                    self.assertEqual(session.wait_exit(), 0)
                    ended = watch.result()
                    requests = launcher_requests(session, log)
                    self.assertEqual(titles_of(requests), expected, f"list order {order}")
                    # Paced by when they were posted, which a slow receiver cannot blur.
                    posted = [at for _, at in log.post_times()[:len(requests)]]
                    for earlier, later in zip(posted, posted[1:]):
                        self.assertGreaterEqual(later - earlier, PAUSE_AFTER_REQUEST_MS - TICK_MS)
                    self.assertIsNotNone(ended, "the launcher's end was not seen")
                    # From the last arrival: the program ends 0.3 s after the last post
                    # (its pause, then the final one), which leaves room for a late arrival.
                    self.assertGreaterEqual(ended[1] - requests[-1][1],
                                            FINAL_PAUSE_US - CLOCK_TOLERANCE_US,
                                            "the program ended before its final pause")


class WhichWindowIsAsked(unittest.TestCase):
    def test_only_the_topmost_match_is_asked_hidden_or_not(self):
        with LauncherSession(quiet_batches("alpha", "beta"), name="close-topmost") as session:
            alphas = start_targets(session, "alpha lower", "alpha upper")
            visible_beta = start_targets(session, "beta visible")
            hidden_beta = start_targets(session, "beta hidden", hidden=True)
            session.start()
            session.wait_dialog()
            top_alpha = topmost_match(session, "alpha")
            self.assertEqual(topmost_match(session, "beta"), "beta hidden",
                             f"the hidden window is not above the visible one: {z_order(session)}")

            session.key("Escape")

            self.assertEqual(session.wait_exit(), 0)
            self.assertEqual(titles_of(launcher_requests(session, alphas)), [top_alpha])
            self.assertEqual(titles_of(launcher_requests(session, hidden_beta)), ["beta hidden"])
            self.assertEqual(launcher_requests(session, visible_beta), [])

    def test_a_window_that_ignores_the_request_stays_and_the_program_ends(self):
        with LauncherSession(quiet_batches("alpha"), name="close-ignored") as session:
            log = start_targets(session, "alpha stubborn", ignore=True)
            session.start()
            session.wait_dialog()

            session.key("Escape")

            self.assertEqual(session.wait_exit(), 0)
            self.assertEqual(titles_of(launcher_requests(session, log)), ["alpha stubborn"])
            self.assertIsNotNone(session.find_window("alpha stubborn"))

    def test_a_name_that_the_dialog_title_begins_with_does_not_keep_it_open(self):
        with LauncherSession(quiet_batches("qv"), name="close-qv") as session:
            log = start_targets(session, "qv tool")
            session.start()
            session.wait_dialog()
            self.assertEqual(topmost_match(session, "qv"), "QV - Manager",
                             "the dialog should be the first match, above qv tool")

            session.key("Escape")

            self.assertEqual(session.wait_exit(timeout=PROMPT_EXIT_S), 0)
            self.assertEqual(titles_of(launcher_requests(session, log)), ["qv tool"])


class CloseCommandsDuringARun(unittest.TestCase):
    def test_many_escapes_nest_runs_up_to_the_bound_and_end_the_program_once(self):
        names = ("alpha", "beta", "gamma")
        with LauncherSession(quiet_batches(*names), name="close-flood") as session:
            log = start_targets(session, *(f"{name} window" for name in names), ignore=True)
            session.start()
            session.wait_dialog()

            session.xdotool("key", "--repeat", "30", "--delay", "20", "Escape")

            self.assertEqual(session.wait_exit(), 0)
            counts = Counter(titles_of(launcher_requests(session, log)))
            for name in names:
                self.assertIn(counts[f"{name} window"], range(1, MAX_NESTED_RUNS + 1), counts)
            self.assertGreaterEqual(max(counts.values()), 2,
                                    f"a second Escape during the pauses ran no second run: {counts}")

    def test_the_dialog_answers_and_runs_a_clicked_row_during_a_run(self):
        names = [f"n{number:02}" for number in range(1, 31)]  # a run of over 3 s
        batch_files = {f"{name}.bat": batch_appending(name) for name in names}
        with LauncherSession(batch_files, name="close-responsive") as session:
            log = start_targets(session, *(f"{name} window" for name in names),
                                hidden=True, ignore=True)
            session.start()
            dialog = session.wait_dialog()
            row, click_at = middle_row(session, len(names) + 1)
            clicked_name = session.listed_names()[row - 1]

            session.key("Escape")
            log.wait_entries(1)
            session.click(*click_at)
            answer = session.wintool("send", dialog.hwnd, WM_NULL, 0, 0)
            logged_at_answer = len(log.entries())

            self.assertEqual(answer, [{"result": "0"}])
            self.assertLess(logged_at_answer, len(names),
                            "the dialog answered only after the run had posted every request")
            self.assertEqual(session.wait_exit(), 0)
            self.assertEqual(session.wait_log(1), [clicked_name])


if __name__ == "__main__":
    main()
