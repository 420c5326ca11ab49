"""Every way of closing the dialog runs the close-validation once and ends the
program with exit code 0; a help request only shows its message."""

import time
import unittest

from launcher_session import LauncherSession, WINDOW_TIMEOUT, main

WM_CLOSE = 0x0010
WM_QUERYENDSESSION = 0x0011
WM_COMMAND = 0x0111
WM_SYSCOMMAND = 0x0112
SC_CLOSE = 0xF060
IDOK, IDCANCEL = 1, 2
MESSAGE_BOX_TEXT_ID = 0xFFFF
# A second close request, had the validation run twice, arrives well within this.
SETTLE = 1.0

BATCH_FILES = {"alpha.bat": "@echo off\r\n", "beta.bat": "@echo off\r\n"}
# Begins with a listed name, so that each run of the validation asks it once to
# close; it logs the request and stays.
TARGET = "alpha - remote desktop"


def press_escape(session, dialog):
    session.key("Escape")


def press_alt_f4(session, dialog):
    session.key("alt+F4")


def click_close_box(session, dialog):
    outer, client = dialog.window, dialog.client
    frame = client.left - outer.left
    caption = client.top - outer.top - frame
    # The close box is the rightmost caption button, about a caption high and wide.
    session.click(outer.right - frame - caption // 2 - 2, outer.top + frame + caption // 2)


def post_sc_close(session, dialog):
    session.wintool("post", dialog.hwnd, WM_SYSCOMMAND, SC_CLOSE, 0)


def post_wm_close(session, dialog):
    session.wintool("post", dialog.hwnd, WM_CLOSE, 0, 0)


def send_query_end_session(session, dialog):
    answer = session.wintool("send", dialog.hwnd, WM_QUERYENDSESSION, 0, 0)
    if not answer or answer[0]["result"] == "0":
        raise AssertionError("the dialog holds the log-off up")


WAYS = [press_escape, press_alt_f4, click_close_box, post_sc_close, post_wm_close,
        send_query_end_session]


def wait_foreground(session, dialog, timeout=WINDOW_TIMEOUT):
    deadline = time.monotonic() + timeout
    while session.wintool("focus", dialog.hwnd)[0]["is-foreground"] != "1":
        if time.monotonic() > deadline:
            raise TimeoutError("the dialog never became the foreground window")
        time.sleep(0.05)


class WaysOfClosing(unittest.TestCase):
    def test_each_way_runs_the_validation_once_and_ends_with_exit_code_0(self):
        for way in WAYS:
            with self.subTest(way.__name__), \
                    LauncherSession(BATCH_FILES, name=way.__name__) as session:
                target = session.start_closelog(TARGET, ignore=True)
                session.start()
                dialog = session.wait_dialog()
                wait_foreground(session, dialog)

                way(session, dialog)

                self.assertEqual(session.wait_exit(), 0)
                target.wait_entries(1)
                time.sleep(SETTLE)
                self.assertEqual([title for title, _ in target.entries()], [TARGET])


class HelpRequest(unittest.TestCase):
    def test_shows_the_no_help_file_message_and_the_dialog_stays(self):
        with LauncherSession(BATCH_FILES, name="help") as session:
            target = session.start_closelog(TARGET, ignore=True)
            session.start()
            dialog = session.wait_dialog()
            grid = session.grid()

            # What the window system's help mode sends for a click on the grid.
            request = session.start_wintool("help", grid.hwnd)
            box = session.wait_window("Attention")

            text = session.wintool("child", box.hwnd, MESSAGE_BOX_TEXT_ID)[0]
            self.assertEqual(session.wintool("title", text["hwnd"])[0]["title"],
                             "No Help file defined with SetHelpFile()")
            self.assertIsNotNone(session.wintool("child", box.hwnd, IDOK), "no OK button")
            self.assertIsNone(session.wintool("child", box.hwnd, IDCANCEL), "a Cancel button")
            self.assertEqual(box.pid, dialog.pid)

            session.wintool("post", box.hwnd, WM_COMMAND, IDOK, 0)
            self.assertIsNotNone(request.answer(), "the help request was not answered")
            self.assertIsNone(session.find_window("Attention"))
            self.assertEqual(session.dialog(), dialog)
            self.assertEqual(target.entries(), [], "the help request ran the close-validation")

            session.wintool("post", dialog.hwnd, WM_CLOSE, 0, 0)
            self.assertEqual(session.wait_exit(), 0)

    def test_help_asked_for_in_the_message_opens_no_second_one(self):
        with LauncherSession(BATCH_FILES, name="help-again") as session:
            session.start()
            dialog = session.wait_dialog()
            request = session.start_wintool("help", session.grid().hwnd)
            box = session.wait_window("Attention")
            wait_foreground(session, box)

            # F1 in the message box asks the box's owner, the dialog, for help.
            session.key("F1")
            time.sleep(SETTLE)

            boxes = [w for w in session.wintool("list")
                     if w["title"] == "Attention" and int(w["pid"]) == dialog.pid]
            self.assertEqual(len(boxes), 1, "a second message box opened")
            session.wintool("post", box.hwnd, WM_COMMAND, IDOK, 0)
            self.assertIsNotNone(request.answer(), "the help request was not answered")
            session.wintool("post", dialog.hwnd, WM_CLOSE, 0, 0)
            self.assertEqual(session.wait_exit(), 0)


if __name__ == "__main__":
    main()
