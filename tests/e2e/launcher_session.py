"""Drives the real launcher under Wine for the end-to-end tests.

A LauncherSession makes a working folder with the batch files a test gives,
starts loxar.exe there, finds its dialog through the wintool helper, presses
keys and clicks through xdotool at screen coordinates, reads pixels from
screenshots, starts closelog windows and reads their log, and on the way out
ends everything it started.

Where the programs are comes from the environment that CTest sets, with
defaults for a run from the source tree after scripts/test:
  LOXAR_EXE            the loxar.exe under test (either build)
  LOXAR_HELPERS_DIR    the folder holding wintool.exe and closelog.exe
  LOXAR_HARNESS_STATE  the harness' state folder (prefix, display)
"""

import os
import select
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path
from typing import NamedTuple

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "harness"))
from wine_harness import Harness, windows_path  # noqa: E402

REPO = Path(__file__).resolve().parents[2]
LOXAR_EXE = Path(os.environ.get("LOXAR_EXE", REPO / "build/x86_64/launcher/loxar.exe"))
HELPERS_DIR = Path(os.environ.get("LOXAR_HELPERS_DIR", REPO / "build/x86_64/tests/helpers"))
STATE_DIR = Path(os.environ.get("LOXAR_HARNESS_STATE", REPO / "build/wine-harness"))

DIALOG_TITLE = "QV - Manager"
GRID_CONTROL_ID = 100
WINDOW_TIMEOUT = 20.0
HELPER_TIMEOUT = 30.0
DOUBLE_CLICK_DELAY_MS = 80
DESKTOP_HEIGHT = 768
ACTIVATION_CLICK_INSET = 8  # pixels into the dialog's margin left of the grid
ACTIVATION_RETRY_DELAY = 0.5
# Hidden, system, volume label, directory: entries the launcher does not list.
UNLISTED_ATTRIBUTES = 0x02 | 0x04 | 0x08 | 0x10


class Rect(NamedTuple):
    left: int
    top: int
    right: int
    bottom: int

    @property
    def width(self):
        return self.right - self.left

    @property
    def height(self):
        return self.bottom - self.top

    @property
    def centre(self):
        return ((self.left + self.right) // 2, (self.top + self.bottom) // 2)


class Window(NamedTuple):
    hwnd: int
    pid: int
    window: Rect  # outer rectangle, screen coordinates
    client: Rect  # client area, screen coordinates
    visible: bool


def main():
    """Runs the calling test script's tests, unless setup found that this
    machine cannot run them: then it ends with the harness's skip code."""
    Harness(STATE_DIR).exit_if_skipped()
    unittest.main()


def parse_answer(line):
    """One line of wintool's output as a dict; "title" takes the rest of the line."""
    head, has_title, title = line.partition("title=")
    answer = dict(pair.split("=", 1) for pair in head.split())
    if has_title:
        answer["title"] = title
    return answer


def _window(answer):
    def rect(text):
        return Rect(*map(int, text.split(",")))
    return Window(int(answer["hwnd"]), int(answer["pid"]), rect(answer["window"]),
                  rect(answer["client"]), answer["visible"] == "1")


class Screenshot:
    """An RGB image read from any file ImageMagick reads (PNG, BMP, PPM)."""

    def __init__(self, path):
        ppm = subprocess.run(["convert", str(path), "-depth", "8", "ppm:-"], check=True,
                             capture_output=True, timeout=HELPER_TIMEOUT).stdout
        fields, offset = [], 0
        while len(fields) < 4:  # magic, width, height, maximum value
            while ppm[offset:offset + 1].isspace():
                offset += 1
            if ppm[offset:offset + 1] == b"#":
                offset = ppm.index(b"\n", offset)
                continue
            end = offset
            while not ppm[end:end + 1].isspace():
                end += 1
            fields.append(ppm[offset:end])
            offset = end
        if fields[0] != b"P6":
            raise ValueError(f"{path}: not an RGB image")
        self.path = Path(path)
        self.width, self.height = int(fields[1]), int(fields[2])
        self.data = ppm[offset + 1:]

    def pixel(self, x, y):
        """(red, green, blue) at x, y."""
        at = 3 * (y * self.width + x)
        return tuple(self.data[at:at + 3])


def batch_appending(token, log="runs.log"):
    """A batch file's text that appends a line holding token to log."""
    return f"@echo off\r\necho {token} >>{log}\r\n"


class BackgroundTool:
    """A wintool command left running while the test goes on. Its output goes
    through a file, as Harness.call explains, read while it is written."""

    def __init__(self, process, out_path):
        self.process = process
        self.out_path = out_path

    def lines(self):
        return self.out_path.read_text(encoding="utf-8").splitlines()

    def wait_line(self, line, timeout=HELPER_TIMEOUT):
        deadline = time.monotonic() + timeout
        while line not in self.lines():
            if time.monotonic() > deadline or self.process.poll() is not None:
                raise TimeoutError(f"wintool did not print {line!r}")
            time.sleep(0.02)

    def answer(self, timeout=HELPER_TIMEOUT):
        """As LauncherSession.wintool gives it, once the command has ended."""
        status = self.process.wait(timeout=timeout)
        if status == 2:
            raise ValueError(f"wintool {self.process.args[2:]}: usage error")
        return [parse_answer(line) for line in self.lines() if line] if status == 0 else None


class WindowWatch(BackgroundTool):
    """wintool's watch: every state a window went through."""

    def states(self, timeout=WINDOW_TIMEOUT):
        """[(visible, outer Rect)] in the order seen; None when it never showed."""
        answer = self.answer(timeout=timeout + HELPER_TIMEOUT)
        if answer is None:
            return None
        return [(state["visible"] == "1", Rect(*map(int, state["window"].split(","))))
                for state in answer if "window" in state]


class ExitWatch(BackgroundTool):
    """wintool's wait-exit: when a process ended, on closelog's clock."""

    def result(self, timeout=WINDOW_TIMEOUT):
        """(exit code, end time in microseconds); None when the process had
        not ended within the watch's own timeout."""
        answer = self.answer(timeout=timeout + HELPER_TIMEOUT)
        if answer is None:
            return None
        ended = next(line for line in answer if "time" in line)
        return int(ended["code"]), int(ended["time"])


class CloseLog:
    """A closelog process: top-level windows that log the close requests they get."""

    def __init__(self, process, log, post_log=None):
        self.process = process
        self.log = log
        self.post_log = post_log

    def wait_ready(self, timeout=WINDOW_TIMEOUT):
        ready, _, _ = select.select([self.process.stdout], [], [], timeout)
        line = self.process.stdout.readline() if ready else b""
        if not line.startswith(b"ready"):
            raise TimeoutError("closelog did not open its windows")
        return self

    def entries(self):
        """[(title, microseconds)], in the order the close requests arrived."""
        if not self.log.exists():
            return []
        lines = self.log.read_text(encoding="utf-8").splitlines()
        return [(title, int(time)) for title, time in (line.rsplit("\t", 1) for line in lines)]

    def post_times(self):
        """[(title, milliseconds)]: when each close request was posted, on the
        tick count; only for a closelog started with post_times."""
        if not self.post_log.exists():
            return []
        lines = self.post_log.read_text(encoding="utf-8").splitlines()
        return [(title, int(time)) for title, time in (line.rsplit("\t", 1) for line in lines)]

    def wait_entries(self, count, timeout=WINDOW_TIMEOUT):
        deadline = time.monotonic() + timeout
        while len(self.entries()) < count and time.monotonic() < deadline:
            time.sleep(0.05)
        return self.entries()

    def wait_exit(self, timeout=WINDOW_TIMEOUT):
        return self.process.wait(timeout=timeout)


class LauncherSession:
    """with LauncherSession({"alpha.bat": "...", ...}) as session: ..."""

    def __init__(self, batch_files=None, name="e2e"):
        self.batch_files = dict(batch_files or {})
        self.name = name
        self.harness = Harness(STATE_DIR)
        self.folder = None
        self.process = None

    def __enter__(self):
        self.harness.__enter__()
        self.folder = self.harness.new_work_dir(self.name)
        for file_name, text in self.batch_files.items():
            self.write_file(file_name, text)
        return self

    def __exit__(self, *exc):
        self.harness.close()

    def write_file(self, name, text):
        (self.folder / name).write_bytes(text.encode("cp1252"))

    # --- The launcher ------------------------------------------------------

    def start(self):
        self.process = self.harness.start(LOXAR_EXE, cwd=self.folder)
        return self

    def wait_dialog(self, timeout=WINDOW_TIMEOUT):
        return self.wait_window(DIALOG_TITLE, timeout)

    def dialog(self):
        return self.find_window(DIALOG_TITLE)

    def grid(self):
        dialog = self.dialog()
        if dialog is None:
            return None
        answer = self.wintool("child", dialog.hwnd, GRID_CONTROL_ID)
        return _window(answer[0]) if answer else None

    def watch_exit(self, timeout=WINDOW_TIMEOUT):
        """Starts waiting for the launcher to end, timed on closelog's clock;
        call while its dialog is shown (the dialog gives its process id)."""
        pid = self.wait_dialog().pid
        watch = self.start_wintool("wait-exit", pid, int(timeout * 1000), kind=ExitWatch)
        watch.wait_line("waiting=1")
        return watch

    def wait_exit(self, timeout=WINDOW_TIMEOUT):
        """The launcher's exit code; TimeoutExpired when it is still running."""
        return self.process.wait(timeout=timeout)

    def grid_has_focus(self, dialog=None, grid=None):
        """Whether the dialog is the foreground window with the focus on its grid."""
        dialog = dialog or self.dialog()
        grid = grid or (self.grid() if dialog else None)
        answer = self.wintool("focus", dialog.hwnd) if dialog and grid else None
        return bool(answer) and answer[0]["is-foreground"] == "1" and \
            int(answer[0]["focus"]) == grid.hwnd

    def regain_focus(self, timeout=WINDOW_TIMEOUT):
        """Brings the dialog back to the front as a user would, by a click on
        its client area beside the grid (its caption may lie above the screen
        when the list is long), and waits until the grid has the keyboard
        focus again; see activate()."""
        dialog, grid = self.dialog(), self.grid()
        client = dialog.client
        x = client.left + ACTIVATION_CLICK_INSET
        y = (max(client.top, 0) + min(client.bottom, DESKTOP_HEIGHT)) // 2
        deadline = time.monotonic() + timeout
        while True:
            # No --sync: it waits for a movement, and the pointer may already be there.
            self.xdotool("mousemove", x, y, "click", "1")
            if self.grid_has_focus(dialog, grid):
                return
            if time.monotonic() > deadline:
                raise TimeoutError("the launcher's grid did not get the focus back")
            time.sleep(ACTIVATION_RETRY_DELAY)

    def read_log(self, name="runs.log"):
        path = self.folder / name
        return path.read_text(encoding="cp1252").split() if path.exists() else []

    def wait_log(self, count, name="runs.log", timeout=WINDOW_TIMEOUT):
        deadline = time.monotonic() + timeout
        while len(self.read_log(name)) < count and time.monotonic() < deadline:
            time.sleep(0.05)
        return self.read_log(name)

    # --- Windows -----------------------------------------------------------

    def wintool(self, *args, timeout=HELPER_TIMEOUT):
        """wintool's answer as a list of dicts, one per line; None when it
        found nothing."""
        status, out, err = self.harness.call(HELPERS_DIR / "wintool.exe", *args, cwd=self.folder,
                                             timeout=timeout)
        if status == 2:
            raise ValueError(f"wintool {' '.join(map(str, args))}: {err}")
        if status != 0:
            return None
        return [parse_answer(line) for line in out.splitlines() if line]

    def listed_names(self):
        """The batch-file names in the order the launcher lists them: that of
        the directory search, which under Wine need not be alphabetical."""
        _, out, _ = self.harness.call(HELPERS_DIR / "wintool.exe", "dir", r".\*.BAT",
                                      cwd=self.folder)
        names = []
        for line in out.splitlines():
            head, _, file_name = line.partition(" name=")
            if int(parse_answer(head)["attributes"], 16) & UNLISTED_ATTRIBUTES == 0:
                names.append(file_name.rpartition(".")[0])
        return names

    def start_wintool(self, *args, kind=BackgroundTool):
        """A wintool command running in the background while the test goes on."""
        out_path = Path(tempfile.mkstemp(prefix="wintool-", suffix=".out",
                                         dir=self.folder.parent)[1])
        with open(out_path, "wb") as out:
            process = self.harness.start(HELPERS_DIR / "wintool.exe", *args, cwd=self.folder,
                                         stdout=out)
        return kind(process, out_path)

    def watch_window(self, title, after_shown=1.0, timeout=WINDOW_TIMEOUT):
        """Starts recording every state of the window titled title, from when
        it exists until after_shown seconds after it first shows; call it
        before the window exists."""
        watch = self.start_wintool("watch", title, int(timeout * 1000), int(after_shown * 1000),
                                   kind=WindowWatch)
        watch.wait_line("watching=1")
        return watch

    def system_colour(self, index):
        """GetSysColor(index) as (red, green, blue)."""
        answer = self.wintool("syscolor", index)[0]
        return int(answer["red"]), int(answer["green"]), int(answer["blue"])

    def find_window(self, title, prefix=False):
        answer = self.wintool("find-prefix" if prefix else "find", title)
        return _window(answer[0]) if answer else None

    def wait_window(self, title, timeout=WINDOW_TIMEOUT, prefix=False):
        command = "wait-prefix" if prefix else "wait"
        answer = self.wintool(command, title, int(timeout * 1000), timeout=timeout + HELPER_TIMEOUT)
        if not answer:
            raise TimeoutError(f"no window titled {title!r} after {timeout} s")
        return _window(answer[0])

    def start_closelog(self, *titles, hidden=False, ansi=False, ignore=False, timeout=60.0,
                       post_times=False):
        log = Path(tempfile.mkstemp(prefix="closelog-", suffix=".log", dir=self.folder.parent)[1])
        options = ["--log", windows_path(log), "--timeout", int(timeout * 1000)]
        post_log = None
        if post_times:
            post_log = Path(tempfile.mkstemp(prefix="closelog-", suffix=".posted",
                                             dir=self.folder.parent)[1])
            options += ["--post-log", windows_path(post_log)]
        options += [flag for flag, on in (("--hidden", hidden), ("--ansi", ansi),
                                          ("--ignore", ignore)) if on]
        process = self.harness.start(HELPERS_DIR / "closelog.exe", *options, *titles,
                                     cwd=self.folder.parent, stdout=subprocess.PIPE)
        return CloseLog(process, log, post_log).wait_ready()

    # --- Input and the screen (xdotool and ImageMagick on the X display) ---

    def xdotool(self, *args):
        self.harness.run_on_display("xdotool", *args)

    def key(self, *keys):
        """Keys by X name: Escape, Return, Up, Down, alt+F4, ..."""
        self.xdotool("key", "--delay", "50", *keys)

    def move(self, x, y):
        self.xdotool("mousemove", "--sync", x, y)

    def click(self, x, y, button=1):
        self.xdotool("mousemove", "--sync", x, y, "click", button)

    def activate(self, window):
        """Clicks a window's caption. Under Wine a batch file's console takes
        the foreground and does not hand it back when it ends, so a test that
        presses keys after running one activates the dialog first."""
        caption_y = (window.window.top + window.client.top) // 2
        self.click(window.window.left + window.window.width // 4, caption_y)

    def double_click(self, x, y):
        self.xdotool("mousemove", "--sync", x, y, "click", "--repeat", "2", "--delay",
                     DOUBLE_CLICK_DELAY_MS, "1")

    def screenshot(self, path=None):
        """The whole X screen; saved as path (PNG) when given."""
        path = Path(path or tempfile.mkstemp(suffix=".png", dir=self.folder.parent)[1])
        self.harness.run_on_display("import", "-window", "root", path)
        return Screenshot(path)
