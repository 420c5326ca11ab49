#!/usr/bin/env python3
"""Whether the 32-bit tests run, skip or fail: the harness asks the machine
first and skips only where it cannot run 32-bit code; everywhere else the
32-bit probe must have run. The machine check itself agrees with the kernel.

$LOXAR_MACHINE_CHECK names the built runs_32_bit_code."""

import errno
import os
import struct
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path
from unittest import mock

from wine_harness import (SKIP_EXIT_CODE, Harness, MachineAnswer, ProbeRun, SetupFailure,
                          ask_machine, decide_32_bit, requires_32_bit)

MACHINE_CHECK = os.environ.get("LOXAR_MACHINE_CHECK")
NO = "this machine cannot run 32-bit code: a far jump faulted with SIGSEGV"
YES = "this machine runs 32-bit code: a far jump came back"
WINE_ERROR = "wine: Unhandled page fault on read access to 00000000"


def fake_machine_check(folder, says, exit_code):
    script = Path(folder) / f"check-{exit_code}"
    script.write_text(f"#!/bin/sh\necho '{says}'\nexit {exit_code}\n")
    script.chmod(0o755)
    return script


def probe_run(wrote, status, output=WINE_ERROR):
    return ProbeRun("pointer_bits.exe", "wine-10.0", wrote, status, output)


class Decision(unittest.TestCase):
    CASES = [
        # name, (machine's words, its exit code), require, probe run, outcome
        ("machine no: skip with its reason", (NO, 1), False, None, "skip"),
        ("machine no, required: fail", (NO, 1), True, None, "fail"),
        ("machine cannot tell: fail", ("could not tell: fork failed", 2), False, None, "fail"),
        ("probe wrote 32: run", (YES, 0), False, probe_run("32", 0), "run"),
        ("probe wrote 32, required: run", (YES, 0), True, probe_run("32", 0), "run"),
        ("probe wrote nothing: fail", (YES, 0), False, probe_run(None, 0), "fail"),
        ("probe crashed: fail", (YES, 0), False, probe_run(None, 5), "fail"),
        ("probe timed out: fail", (YES, 0), False, probe_run(None, None), "fail"),
        ("probe timed out after writing 32: fail", (YES, 0), False, probe_run("32", None), "fail"),
        ("probe wrote 64: fail", (YES, 0), False, probe_run("64", 0), "fail"),
    ]

    def test_outcomes(self):
        with tempfile.TemporaryDirectory() as folder:
            for name, (says, exit_code), require, probe, outcome in self.CASES:
                with self.subTest(name):
                    probes = []

                    def run_probe():
                        probes.append(probe)
                        return probe

                    machine = ask_machine(fake_machine_check(folder, says, exit_code))
                    try:
                        reason = decide_32_bit(machine, require, run_probe)
                    except SetupFailure as failure:
                        self.assertEqual(outcome, "fail", failure)
                        # The message carries the machine's words, or Wine's.
                        self.assertIn(WINE_ERROR if probes else says, str(failure))
                    else:
                        self.assertEqual(outcome, "skip" if reason else "run", reason)
                        if reason:
                            self.assertEqual(reason, f"skipped: {says}")
                    self.assertEqual(probes, [probe] if probe else [],
                                     "the probe ran where the machine said no")

    def test_a_machine_check_that_gives_no_answer_fails(self):
        for check in ("/nonexistent/runs_32_bit_code", "/bin/false"):
            with self.subTest(check):
                machine = ask_machine(check)
                self.assertIsNone(machine.runs_32_bit)
                with self.assertRaises(SetupFailure):
                    decide_32_bit(machine, False, lambda: probe_run("32", 0))

    def test_only_require_is_taken(self):
        self.assertFalse(requires_32_bit({}))
        self.assertTrue(requires_32_bit({"LOXAR_32_BIT": "require"}))
        with self.assertRaises(SetupFailure):
            requires_32_bit({"LOXAR_32_BIT": "yes"})


class SetupOnAMachineWithout32BitCode(unittest.TestCase):
    """Wine 10's chroot is not even there: setup must not reach for it."""

    def test_skips_and_starts_nothing(self):
        with tempfile.TemporaryDirectory() as folder:
            check = fake_machine_check(folder, NO, 1)
            harness = Harness(Path(folder) / "state", wine="wine10")
            with mock.patch.dict(os.environ, {"LOXAR_32_BIT": ""}):
                self.assertEqual(harness.setup(check, "pointer_bits.exe"), SKIP_EXIT_CODE)
            self.assertEqual(harness.skip_reason(), f"skipped: {NO}")
            self.assertFalse(harness.prefix.exists())
            self.assertIsNone(harness.display)
            with self.assertRaises(SystemExit) as exited:
                harness.exit_if_skipped()
            self.assertEqual(exited.exception.code, SKIP_EXIT_CODE)


def i386_program_exiting_with(code):
    """A minimal i386 Linux program: exit(code) through int 0x80."""
    base, header_size, segment_header_size = 0x08048000, 52, 32
    text = bytes([0xB8, 1, 0, 0, 0, 0xBB]) + struct.pack("<I", code) + bytes([0xCD, 0x80])
    size = header_size + segment_header_size + len(text)
    header = struct.pack("<4s5B7xHHIIIIIHHHHHH", b"\x7fELF", 1, 1, 1, 0, 0, 2, 3, 1,
                         base + header_size + segment_header_size, header_size, 0, 0,
                         header_size, segment_header_size, 1, 40, 0, 0)
    segment = struct.pack("<8I", 1, 0, base, base, size, size, 5, 0x1000)
    return header + segment + text


def kernel_runs_i386_programs(folder):
    """The kernel's own answer: whether it runs a 32-bit Linux program."""
    program = Path(folder) / "exit42"
    program.write_bytes(i386_program_exiting_with(42))
    program.chmod(0o755)
    try:
        status = subprocess.run([str(program)], timeout=30).returncode
    except OSError as error:
        if error.errno == errno.ENOEXEC:
            return False
        raise
    if status != 42:
        raise AssertionError(f"the i386 program ended with {status}, not 42")
    return True


class MachineCheck(unittest.TestCase):
    def test_agrees_with_the_kernel(self):
        self.assertTrue(MACHINE_CHECK, "LOXAR_MACHINE_CHECK names no runs_32_bit_code")
        machine = ask_machine(MACHINE_CHECK)
        print(f"\nmachine check: {machine.says}", file=sys.stderr)
        self.assertIsNotNone(machine.runs_32_bit, machine.says)
        # Beside the check, where the build has made executable files already.
        with tempfile.TemporaryDirectory(dir=Path(MACHINE_CHECK).parent) as folder:
            self.assertEqual(machine.runs_32_bit, kernel_runs_i386_programs(folder), machine.says)


if __name__ == "__main__":
    unittest.main()
