#!/usr/bin/env python3
"""Runs Windows programs under Wine for the tests, the same way every time.

One state directory (in the build tree) holds a throwaway Wine prefix, made
once under a lock and reused by every test of a run, the X display the tests
share, and a fresh working directory per test. The prefix shows dot files and
runs a 1024x768 virtual desktop, so Wine draws captions and frames itself and
screen coordinates equal X root coordinates. The display is an Xvfb server on
a free display number, whatever $DISPLAY says, so that the tests' keys and
clicks never reach the user's desktop; $LOXAR_TEST_DISPLAY names another one
to use instead. Everything runs in one fixed locale, with WINEDEBUG=-all and a
timeout; on the way out the harness ends exactly the processes it started, by
process id, and the Wine session of its own prefix (wineserver -k).

$LOXAR_WINE picks the Wine: "host" (the default) is the machine's own,
"wine10" is Wine 10 in its Debian 13 chroot (scripts/wine10), which runs
32-bit programs in its WoW64 mode. That one sees, at their own paths, the
state directory, each program's folder and working folder, and the folders
that $LOXAR_WINE_SHARE lists (separated by ":").

Setup with --32-bit first asks the machine whether it runs 32-bit code at all
(decide_32_bit): where it does not, setup and every later test of its state
skip, say why, and start nothing of Wine; where it does, a 32-bit program must
run. $LOXAR_32_BIT=require turns the machine's "no" into a failure.

Command line, for CTest and the scripts:
  wine_harness.py [--state DIR] setup [--32-bit MACHINE_CHECK PROBE32]
  wine_harness.py [--state DIR] teardown
  wine_harness.py [--state DIR] run [--name NAME] [--timeout S] -- EXE [ARGS...]
The state directory defaults to $LOXAR_HARNESS_STATE.
"""

import argparse
import contextlib
import fcntl
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path
from typing import NamedTuple

DESKTOP_SIZE = "1024x768"
XVFB_SCREEN = "1280x1024x24"
XVFB_DISPLAYS = range(101, 200)
XVFB_START_TIMEOUT = 10
PREFIX_SETUP_TIMEOUT = 180
COMMAND_TIMEOUT = 60
RUN_TIMEOUT = 300
MACHINE_CHECK_TIMEOUT = 30
PROBE_TIMEOUT = 180  # the first 32-bit program in a new prefix can take long
STOP_GRACE = 3
DISPLAY_VARIABLE = "LOXAR_TEST_DISPLAY"  # asks for a given X display instead of an Xvfb

PREFIX_SETTINGS = [
    (r"HKCU\Software\Wine", "ShowDotFiles", "Y"),
    (r"HKCU\Software\Wine\Explorer", "Desktop", "Default"),
    (r"HKCU\Software\Wine\Explorer\Desktops", "Default", DESKTOP_SIZE),
]
READY_MARK = "loxar-prefix-ready"
# Settings that a test may change for a while, at the values every other test
# expects (a new prefix's own). setup puts them back: a killed test cannot.
TEST_SETTINGS = {
    (r"HKCU\Control Panel\Mouse", "DoubleClickSpeed"): "500",
    (r"HKCU\Control Panel\Mouse", "DoubleClickHeight"): "4",
}
# The locale Wine gets whatever the user's is: it sets the ANSI code page
# (1252 here), and C.UTF-8 is built into the C library, so every machine has
# it. Its UTF-8 is how program arguments and titles pass between Linux and Wine.
LOCALE = "C.UTF-8"
USER_SESSION_VARIABLES = ("DISPLAY", "WAYLAND_DISPLAY", "LANG", "LANGUAGE")
NO_32_BIT_MARK = "no-32-bit-code"
# A test that this machine cannot run ends with this exit code, which CTest
# counts as a skip (SKIP_RETURN_CODE, read from this line by
# cmake/windows-builds.cmake): no output of a test can pass for a skip, and no
# skip for a success.
SKIP_EXIT_CODE = 77
REQUIRE_32_BIT_VARIABLE = "LOXAR_32_BIT"  # "require": this machine must run 32-bit code


def windows_path(path):
    """The name under which Wine's programs see a Linux path (drive Z: is /)."""
    return "Z:" + str(Path(path).resolve()).replace("/", "\\")


def _without_user_desktop_and_locale(environ):
    """environ less the variables through which Wine would reach the user's
    desktop or take the user's locale."""
    return {name: value for name, value in environ.items()
            if name not in USER_SESSION_VARIABLES and not name.startswith("LC_")}


# --- Which Wine, and how to run it -------------------------------------------

WINES = ("host", "wine10")
WINE10_RUNNER = Path(__file__).resolve().parents[2] / "scripts/wine10"


def wine_command(wine, command, shared):
    """The command line that runs one of Wine's programs (wine, wineserver):
    the host's Wine as it is, or Wine 10 inside its chroot, which sees the
    working folder and the shared folders at their own paths."""
    if wine == "host":
        return list(command)
    shares = [arg for folder in dict.fromkeys(map(str, shared)) for arg in ("--share", folder)]
    return [str(WINE10_RUNNER), "run", *shares, "--", *command]


def _alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    except PermissionError:
        pass
    return True


def _holds_display(process, number):
    """Whether `process` is the X server of display `number`: its socket is
    there and its lock names this process, not another harness's Xvfb that
    took the same number a moment earlier."""
    if not Path(f"/tmp/.X11-unix/X{number}").exists():
        return False
    try:
        return int(Path(f"/tmp/.X{number}-lock").read_text().strip()) == process.pid
    except (OSError, ValueError):
        return False


def _end_process(process):
    """Ends a process started with its own process group, by that group's id."""
    if process.poll() is not None:
        return
    for sig in (signal.SIGTERM, signal.SIGKILL):
        with contextlib.suppress(ProcessLookupError):
            os.killpg(process.pid, sig)
        try:
            process.wait(timeout=STOP_GRACE)
            return
        except subprocess.TimeoutExpired:
            pass


# --- Whether the 32-bit tests run here ------------------------------------

class SetupFailure(Exception):
    """Setup cannot give the tests what they need; the message says why."""


class MachineAnswer(NamedTuple):
    runs_32_bit: bool | None  # None: the check could not tell
    says: str


class ProbeRun(NamedTuple):
    """What a run of the pointer_bits probe under Wine did."""
    exe: str
    wine: str
    wrote: str | None  # None: it wrote nothing
    status: int | None  # Wine's exit code; None: it did not end in time
    output: str  # Wine's output and error output

    def failure(self):
        if self.status is None:
            what = f"did not end within {PROBE_TIMEOUT} s"
        elif self.wrote is None:
            what = f"wrote nothing (exit code {self.status})"
        else:
            what = f"wrote {self.wrote!r} where a 32-bit program writes '32'"
        return (f"{self.exe} {what} under {self.wine}, on a machine that runs 32-bit code. "
                f"Wine's output:\n{self.output.strip() or '(none)'}")


def ask_machine(check):
    """The answer of the native runs_32_bit_code check: exit code 0 for yes, 1
    for no, with a line that says what it found; anything else is none."""
    try:
        done = subprocess.run([str(check)], stdin=subprocess.DEVNULL, capture_output=True,
                              text=True, timeout=MACHINE_CHECK_TIMEOUT)
    except (OSError, subprocess.TimeoutExpired) as error:
        return MachineAnswer(None, f"{check} gave no answer: {error}")
    says = done.stdout.strip()
    if not says:
        return MachineAnswer(None, f"{check} said nothing (exit code {done.returncode})")
    return MachineAnswer({0: True, 1: False}.get(done.returncode), says)


def requires_32_bit(environ=os.environ):
    value = environ.get(REQUIRE_32_BIT_VARIABLE, "")
    if value not in ("", "require"):
        raise SetupFailure(f"{REQUIRE_32_BIT_VARIABLE}={value}: set it to 'require' or not at all")
    return value == "require"


def decide_32_bit(machine, require, run_probe):
    """Whether the 32-bit tests run here: None when they do, the line that says
    why when they skip. They skip only where the machine cannot run 32-bit
    code, and then no probe runs. Everywhere else run_probe() must show a
    32-bit program that ran under Wine and wrote '32'; anything else, and a
    "no" that require forbids, raises SetupFailure."""
    if machine.runs_32_bit is None:
        raise SetupFailure(machine.says)
    if not machine.runs_32_bit:
        if require:
            raise SetupFailure(f"{REQUIRE_32_BIT_VARIABLE}=require, but {machine.says}")
        return f"skipped: {machine.says}"
    probe = run_probe()
    if probe.status is None or probe.wrote != "32":
        raise SetupFailure(probe.failure())
    return None


class Harness:
    def __init__(self, state_dir, wine=None):
        self.wine_name = wine or os.environ.get("LOXAR_WINE", "host")
        if self.wine_name not in WINES:
            raise ValueError(f"LOXAR_WINE={self.wine_name}: not one of {', '.join(WINES)}")
        self.state = Path(state_dir).resolve()
        self.shared = [self.state, *filter(None, os.environ.get("LOXAR_WINE_SHARE", "").split(":"))]
        self.prefix = self.state / "prefix"
        self.work_root = self.state / "work"
        self.display_file = self.state / "display.json"
        self.display = None
        self._own_xvfb = None
        self._processes = []

    # --- The display -------------------------------------------------------

    def use_display(self, keep=False):
        """Picks the display: $LOXAR_TEST_DISPLAY, the one that setup started,
        or a new Xvfb (kept for later tests when keep is true, else this
        harness's own). Never $DISPLAY: the tests press keys and move the
        pointer, which must not reach the desktop of the user who runs them."""
        if os.environ.get(DISPLAY_VARIABLE):
            self.display = os.environ[DISPLAY_VARIABLE]
            return self.display
        recorded = self._recorded_display()
        if recorded:
            self.display = recorded
            return self.display
        process, display = self._start_xvfb()
        if keep:
            self.state.mkdir(parents=True, exist_ok=True)
            self.display_file.write_text(json.dumps({"display": display, "pid": process.pid}))
        else:
            self._own_xvfb = process
        self.display = display
        return display

    def _recorded_display(self):
        try:
            recorded = json.loads(self.display_file.read_text())
        except (OSError, ValueError):
            return None
        number = recorded["display"].lstrip(":")
        if _alive(recorded["pid"]) and Path(f"/tmp/.X11-unix/X{number}").exists():
            return recorded["display"]
        return None

    def _start_xvfb(self):
        for number in XVFB_DISPLAYS:
            if Path(f"/tmp/.X{number}-lock").exists() or Path(f"/tmp/.X11-unix/X{number}").exists():
                continue
            process = subprocess.Popen(
                ["Xvfb", f":{number}", "-screen", "0", XVFB_SCREEN, "-nolisten", "tcp"],
                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                start_new_session=True)
            deadline = time.monotonic() + XVFB_START_TIMEOUT
            while time.monotonic() < deadline and process.poll() is None:
                if _holds_display(process, number):
                    return process, f":{number}"
                time.sleep(0.05)
            _end_process(process)  # lost a race for this number, or failed
        raise RuntimeError("no free X display for Xvfb")

    def _stop_recorded_xvfb(self):
        try:
            recorded = json.loads(self.display_file.read_text())
        except (OSError, ValueError):
            return
        self.display_file.unlink()
        pid = recorded["pid"]
        # Only a process that is still our Xvfb: the id may have been reused.
        with contextlib.suppress(OSError):
            if b"Xvfb" not in Path(f"/proc/{pid}/cmdline").read_bytes():
                return
            os.killpg(pid, signal.SIGTERM)

    # --- The Wine prefix ---------------------------------------------------

    def env(self, **extra):
        env = _without_user_desktop_and_locale(os.environ)
        env.update(WINEPREFIX=str(self.prefix), WINEDEBUG="-all", LANG=LOCALE, LC_ALL=LOCALE)
        if self.display:
            env["DISPLAY"] = self.display
        env.update(extra)
        return env

    def _run_tool(self, *command, env=None, timeout=COMMAND_TIMEOUT, **options):
        """Runs one of Wine's own programs (wine, wineserver) of this harness's
        Wine, in the state folder, with no input."""
        return subprocess.run(wine_command(self.wine_name, map(str, command), self.shared),
                              cwd=self.state, env=self.env(**(env or {})),
                              stdin=subprocess.DEVNULL, timeout=timeout, **options)

    def wine(self, *args, timeout=COMMAND_TIMEOUT, **env):
        return self._run_tool("wine", *args, env=env, timeout=timeout, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, check=True)

    def wineserver(self, *args, timeout=COMMAND_TIMEOUT):
        self._run_tool("wineserver", *args, timeout=timeout, check=False)

    def wine_version(self):
        return self._run_tool("wine", "--version", capture_output=True, text=True,
                              check=True).stdout.strip()

    @contextlib.contextmanager
    def _locked(self, name):
        self.state.mkdir(parents=True, exist_ok=True)
        with open(self.state / name, "w") as lock:
            fcntl.flock(lock, fcntl.LOCK_EX)
            try:
                yield
            finally:
                fcntl.flock(lock, fcntl.LOCK_UN)

    def ensure_prefix(self):
        """Makes the prefix once; later calls return at once. Returns the
        seconds it took to make, 0 when it existed."""
        with self._locked("prefix.lock"):
            if (self.prefix / READY_MARK).exists():
                return 0.0
            started = time.monotonic()
            shutil.rmtree(self.prefix, ignore_errors=True)
            # No Mono or Gecko: their installers would ask to download.
            self.wine("wineboot", "-i", timeout=PREFIX_SETUP_TIMEOUT,
                      WINEDLLOVERRIDES="mscoree,mshtml=")
            for key, name, value in PREFIX_SETTINGS:
                self.wine("reg", "add", key, "/v", name, "/d", value, "/f")
            # The settings take effect when Wine next starts.
            self.wineserver("-w", timeout=PREFIX_SETUP_TIMEOUT)
            (self.prefix / READY_MARK).touch()
            return time.monotonic() - started

    def change_setting(self, key, name, value):
        """Changes one of TEST_SETTINGS, until restore_settings()."""
        if (key, name) not in TEST_SETTINGS:
            raise ValueError(f"{key}\\{name} is not among the settings that setup puts back")
        self.wine("reg", "add", key, "/v", name, "/d", value, "/f")

    def restore_settings(self):
        for (key, name), value in TEST_SETTINGS.items():
            self.wine("reg", "add", key, "/v", name, "/d", value, "/f")

    # --- Whether the 32-bit tests run here -----------------------------------

    def run_probe(self, exe):
        """Runs the pointer_bits probe, with Wine's error messages on."""
        folder = self.new_work_dir("probe")
        written = folder / "bits"
        try:
            status, out, err = self.call(exe, windows_path(written), cwd=folder,
                                         timeout=PROBE_TIMEOUT, WINEDEBUG="fixme-all")
        except subprocess.TimeoutExpired as timed_out:
            status, out, err = None, timed_out.output, timed_out.stderr
        wrote = written.read_text().strip() if written.exists() else None
        return ProbeRun(str(exe), self.wine_version(), wrote, status, out + err)

    def skip_reason(self):
        """Why this state's tests cannot run on this machine, as setup found;
        None when they can."""
        mark = self.state / NO_32_BIT_MARK
        return mark.read_text().strip() if mark.exists() else None

    def exit_if_skipped(self):
        """Ends the process with SKIP_EXIT_CODE, saying why, where setup found
        that this machine cannot run this state's tests."""
        reason = self.skip_reason()
        if reason:
            print(reason)
            sys.exit(SKIP_EXIT_CODE)

    # --- Processes ---------------------------------------------------------

    def new_work_dir(self, name):
        self.work_root.mkdir(parents=True, exist_ok=True)
        return Path(tempfile.mkdtemp(prefix=f"{name}-", dir=self.work_root))

    def start(self, exe, *args, cwd, stdout=None, stderr=None, **env):
        """Starts a Windows program in cwd; the harness ends it on the way out."""
        command = wine_command(self.wine_name, ["wine", str(exe), *map(str, args)],
                               [*self.shared, Path(exe).resolve().parent, cwd])
        process = subprocess.Popen(command, cwd=cwd, env=self.env(**env),
                                   stdin=subprocess.DEVNULL, stdout=stdout, stderr=stderr,
                                   start_new_session=True)
        self._processes.append(process)
        return process

    def call(self, exe, *args, cwd, timeout=COMMAND_TIMEOUT, **env):
        """Runs a Windows program to its end: (exit code, output, error output).
        One that does not end in time is ended, and TimeoutExpired carries
        what it wrote.

        Output goes through files, not pipes: the first Wine program of a
        session starts Wine's own background processes, which inherit its
        standard handles and would hold a pipe open long after it ended."""
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            process = self.start(exe, *args, cwd=cwd, stdout=out, stderr=err, **env)
            try:
                status = process.wait(timeout=timeout)
            except subprocess.TimeoutExpired:
                status = None
            finally:
                self._processes.remove(process)
                _end_process(process)
            out.seek(0)
            err.seek(0)
            output = out.read().decode("utf-8"), err.read().decode("utf-8", "replace")
            if status is None:
                raise subprocess.TimeoutExpired(str(exe), timeout, *output)
            return status, *output

    def run_on_display(self, *command, timeout=COMMAND_TIMEOUT):
        """Runs a Linux program that talks to the display (xdotool, import)."""
        subprocess.run(list(map(str, command)), env=self.env(), stdin=subprocess.DEVNULL,
                       timeout=timeout, check=True)

    def end_session(self):
        """Ends the programs this harness started and every Windows process of
        the prefix, so that the next test starts with no window left over."""
        for process in self._processes:
            _end_process(process)
            for stream in (process.stdout, process.stderr):
                if stream:
                    stream.close()
        self._processes.clear()
        self.wineserver("-k")
        self.wineserver("-w")

    def close(self):
        self.end_session()
        if self._own_xvfb:
            _end_process(self._own_xvfb)
            self._own_xvfb = None

    def __enter__(self):
        reason = self.skip_reason()
        if reason:
            print(reason, file=sys.stderr)
            raise unittest.SkipTest(reason)
        # A test that is stopped still ends what it started.
        if signal.getsignal(signal.SIGTERM) is signal.SIG_DFL:
            signal.signal(signal.SIGTERM, lambda *_: sys.exit(128 + signal.SIGTERM))
        self.use_display()
        self.ensure_prefix()
        self.end_session()  # whatever an earlier, killed test left behind
        return self

    def __exit__(self, *exc):
        self.close()

    # --- What the command line offers ---------------------------------------

    def setup(self, machine_check=None, probe32=None):
        """Starts the display, makes the prefix and puts back the settings that
        tests change. Given the machine check and the 32-bit probe, it first
        decides whether the 32-bit tests run here: SKIP_EXIT_CODE where they
        skip, and then it starts nothing."""
        shutil.rmtree(self.work_root, ignore_errors=True)
        mark = self.state / NO_32_BIT_MARK
        mark.unlink(missing_ok=True)
        if not machine_check:
            self._prepare()
            return 0
        reason = decide_32_bit(ask_machine(machine_check), requires_32_bit(),
                               lambda: self._prepare(probe32))
        if not reason:
            return 0
        self.state.mkdir(parents=True, exist_ok=True)
        mark.write_text(reason + "\n")
        print(reason)
        return SKIP_EXIT_CODE

    def _prepare(self, probe=None):
        """What setup makes; then runs the probe, when one is given, and
        returns what it did."""
        started = time.monotonic()
        self.use_display(keep=True)
        made = self.ensure_prefix()
        self.restore_settings()
        print(f"{self.wine_version()} ({self.wine_name}); display {self.display}; "
              f"prefix {self.prefix} ({'made in %.1f s' % made if made else 'reused'}; "
              f"set-up {time.monotonic() - started:.1f} s)")
        try:
            return self.run_probe(probe) if probe else None
        finally:
            self.end_session()

    def teardown(self):
        if self.prefix.exists():
            self.wineserver("-k")
        self._stop_recorded_xvfb()

    def run(self, exe, args, name, timeout):
        self.exit_if_skipped()
        with self:
            process = self.start(exe, *args, cwd=self.new_work_dir(name))
            try:
                status = process.wait(timeout=timeout)
            except subprocess.TimeoutExpired:
                print(f"{Path(exe).name}: no end after {timeout} s", file=sys.stderr)
                return 124
        if status == SKIP_EXIT_CODE:  # a program's own, which must not read as a skip
            print(f"{Path(exe).name}: exit code {status}", file=sys.stderr)
            return 1
        return status


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--state", default=os.environ.get("LOXAR_HARNESS_STATE"),
                        help="state directory (default: $LOXAR_HARNESS_STATE)")
    commands = parser.add_subparsers(dest="command", required=True)
    setup = commands.add_parser("setup", help="start the display, make the prefix and put back "
                                              "the settings that tests change")
    setup.add_argument("--32-bit", nargs=2, dest="check_32_bit",
                       metavar=("MACHINE_CHECK", "PROBE32"),
                       help="runs_32_bit_code and the 32-bit pointer_bits.exe: skip the tests "
                            "where this machine cannot run 32-bit code, else the probe must run")
    commands.add_parser("teardown", help="end the Wine session and the display")
    run = commands.add_parser("run", help="run a Windows program in a fresh working directory")
    run.add_argument("--name", default="run", help="prefix of the working directory's name")
    run.add_argument("--timeout", type=float, default=RUN_TIMEOUT)
    run.add_argument("program", nargs=argparse.REMAINDER, help="-- EXE [ARGS...]")
    options = parser.parse_args(argv)
    if not options.state:
        parser.error("no state directory: give --state or set LOXAR_HARNESS_STATE")
    harness = Harness(options.state)
    if options.command == "setup":
        try:
            return harness.setup(*(options.check_32_bit or ()))
        except SetupFailure as failure:
            print(f"setup failed: {failure}", file=sys.stderr)
            return 1
    if options.command == "teardown":
        harness.teardown()
        return 0
    program = options.program[1:] if options.program[:1] == ["--"] else options.program
    if not program:
        parser.error("run: no program given")
    return harness.run(program[0], program[1:], options.name, options.timeout)


if __name__ == "__main__":
    sys.exit(main())
