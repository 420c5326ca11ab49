#!/usr/bin/env python3
"""Runs the launcher's benchmarks and prints each figure next to its bar.

Every figure is a ratio or a difference against a baseline measured in the
same run, as the median of several runs, under the same Wine prefix and Xvfb
display as the tests (tests/harness/wine_harness.py, with a state folder of
its own in the build folder). bench/run builds what this needs and calls it:
  bench.py --build DIR [--runs R] [--json FILE]
"""

import argparse
import json
import os
import platform
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
from pathlib import Path

REPO = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(REPO / "tests" / "harness"))
from wine_harness import Harness, windows_path  # noqa: E402

MIB = 1024 * 1024
PAUSE_US = 100_000
FINAL_PAUSE_US = 200_000
CLOSELOG_WINDOWS = 20
# Arrival times are stamped when closelog handles a request, not when it was
# posted: a gap can look shorter than the pause by the receiver's wake-up jitter.
ARRIVAL_JITTER_US = 2_000
LONG_NAMES = 3  # batch files whose names are as long as the file system allows
SYSTEM_DLLS = {"KERNEL32.DLL", "USER32.DLL", "GDI32.DLL", "ADVAPI32.DLL", "MSVCRT.DLL"}

BARS = {
    "startup_ratio": 1.10,        # launcher (10 files) / baseline dialog
    "scale_startup_ratio": 1.5,   # launcher (1,000 or 5,000 files) / launcher (10 files)
    "scale_memory_mib": 16,       # peak memory over the 10-file figure
    "repaint_ratio": 1.25,        # same on-screen strip, 5,000 rows / 10 rows
    "cpu_share": 0.05,            # launcher processor time / wall time of a close-all run
    "pause_overrun_us": 15_000,   # median pause beyond its length
    "dispatch_us": 20_000,        # WM_NULL round trip during a pause
    "size_kib": 256,              # stripped i686 release program
}


def median(values):
    return statistics.median(values) if values else float("nan")


def paired_ratio(numerators, denominators):
    """The median of the run-by-run ratios: both were measured side by side."""
    return median([n / d for n, d in zip(numerators, denominators)])


def parse_pairs(line):
    return {key: int(value) if re.fullmatch(r"-?\d+", value) else value
            for key, value in (pair.split("=", 1) for pair in line.split()[1:])}


def write_batch_files(folder, count, long_names=0):
    """count batch files; the first long_names of them with names as long as
    the file system allows."""
    folder.mkdir(parents=True, exist_ok=True)
    longest = os.pathconf(folder, "PC_NAME_MAX")
    for i in range(count):
        stem = f"session-{i:05d}"
        if i < long_names:
            stem = (stem + "-" + "x" * longest)[:longest - len(".bat")]
        (folder / f"{stem}.bat").write_bytes(b"@echo off\r\n")
    return folder


class Bench:
    def __init__(self, build, runs):
        self.build = Path(build).resolve()
        self.runs = runs
        self.x86_64 = self.build / "x86_64"
        self.harness = Harness(self.build / "bench-harness")
        self.results = {"bars": BARS}

    def exe(self, relative):
        path = self.x86_64 / relative
        if not path.exists():
            raise SystemExit(f"{path} is missing: build with -DLOXAR_BENCHMARKS=ON first")
        return path

    def wine(self, exe, *args, timeout=1800):
        result = subprocess.run(["wine", str(exe), *map(str, args)], env=self.harness.env(),
                                cwd=self.harness.state, capture_output=True, text=True,
                                timeout=timeout)
        if result.returncode != 0:
            raise SystemExit(f"{exe.name} failed ({result.returncode}): {result.stderr}")
        return [parse_pairs(line) for line in result.stdout.splitlines() if line.startswith("run ")]

    # --- 1 and 2: start-up, scale, memory, repaint ---------------------------

    def startup(self, work):
        folders = {count: write_batch_files(work / f"files-{count}", count,
                                            LONG_NAMES if count > 10 else 0)
                   for count in (10, 1000, 5000)}
        loxar = windows_path(self.exe("launcher/loxar.exe"))
        cases = [("baseline", windows_path(self.exe("bench/baseline_dialog.exe")), folders[10])]
        cases += [(f"loxar{count}", loxar, folder) for count, folder in folders.items()]
        args = [arg for name, exe, folder in cases
                for arg in ("--case", name, exe, windows_path(folder))]
        probe = self.exe("bench/startup_probe.exe")
        self.wine(probe, "--runs", 1, "--repaints", 5, *args)  # warm-up: disk cache, prefix
        runs = self.wine(probe, "--runs", self.runs, "--repaints", 50, *args)
        by_case = {name: [r for r in runs if r["case"] == name] for name, _, _ in cases}
        column = lambda case, key: [r[key] for r in by_case[case]]  # noqa: E731
        if any(r["exit"] != 0 for r in runs):
            raise SystemExit("a launcher or baseline run did not end with exit code 0")

        figures = {"raw": by_case}
        figures["startup_ms"] = {c: median(column(c, "startup_us")) / 1000 for c in by_case}
        figures["startup_ratio"] = paired_ratio(column("loxar10", "startup_us"),
                                                column("baseline", "startup_us"))
        for count in (1000, 5000):
            case = f"loxar{count}"
            figures[f"scale_startup_ratio_{count}"] = paired_ratio(
                column(case, "startup_us"), column("loxar10", "startup_us"))
            for key in ("peak_working_set", "peak_pagefile"):
                figures[f"{key}_over_10_mib_{count}"] = (
                    median(column(case, key)) - median(column("loxar10", key))) / MIB
            figures[f"close_ms_{count}"] = median(column(case, "close_us")) / 1000
        figures["close_ms_10"] = median(column("loxar10", "close_us")) / 1000
        figures["peak_working_set_mib"] = {c: median(column(c, "peak_working_set")) / MIB
                                           for c in by_case}
        figures["peak_pagefile_mib"] = {c: median(column(c, "peak_pagefile")) / MIB
                                        for c in by_case}
        for key in ("repaint_us", "band_us", "roundtrip_us", "visible_height", "grid_height"):
            figures[key] = {c: median(column(c, key)) for c in by_case if c != "baseline"}
        figures["repaint_ratio"] = paired_ratio(column("loxar5000", "band_us"),
                                                column("loxar10", "band_us"))
        figures["full_repaint_ratio"] = paired_ratio(column("loxar5000", "repaint_us"),
                                                     column("loxar10", "repaint_us"))
        figures["unpainted"] = sum(r["unpainted"] for r in runs if r["unpainted"] > 0)
        self.results["startup"] = figures

    # --- 3: pauses -----------------------------------------------------------

    def pauses(self, work):
        names = [f"host{i:02d}" for i in range(CLOSELOG_WINDOWS)]
        folder = work / "close-all"
        folder.mkdir(parents=True)
        for name in names:
            (folder / f"{name}.bat").write_bytes(b"@echo off\r\n")
        log = work / "closelog.log"
        closelog = self.harness.start(self.exe("tests/helpers/closelog.exe"), "--log",
                                      windows_path(log), "--ignore", "--timeout", 1_800_000,
                                      *[f"{name} - Remote Desktop" for name in names],
                                      cwd=work, stdout=subprocess.PIPE)
        if not closelog.stdout.readline().startswith(b"ready"):
            raise SystemExit("closelog did not open its windows")
        runs = self.wine(self.exe("bench/pause_probe.exe"), "--runs", self.runs,
                         windows_path(self.exe("launcher/loxar.exe")), windows_path(folder))
        arrivals = sorted(int(line.rsplit("\t", 1)[1]) for line in log.read_text().splitlines())

        overruns, finals, requests = [], [], []
        for run in runs:
            inside = [t for t in arrivals if run["close_sent_us"] <= t <= run["exit_seen_us"]]
            requests.append(len(inside))
            overruns += [later - earlier - PAUSE_US for earlier, later in zip(inside, inside[1:])]
            if inside:
                finals.append(run["exit_seen_us"] - inside[-1] - FINAL_PAUSE_US)
        if any(r["exit"] != 0 for r in runs) or any(n != CLOSELOG_WINDOWS for n in requests):
            raise SystemExit(f"close-all runs went wrong: {runs}, requests per run {requests}")
        cpu_known = all(r["cpu_us"] >= 0 for r in runs)
        self.results["pauses"] = {
            "raw": runs,
            "cpu_share": median([r["cpu_us"] / r["wall_us"] for r in runs]) if cpu_known else None,
            "wall_ms": median([r["wall_us"] for r in runs]) / 1000,
            "cpu_ms": median([r["cpu_us"] for r in runs]) / 1000 if cpu_known else None,
            "pause_overrun_min_us": min(overruns),
            "pause_overrun_median_us": median(overruns),
            "pause_overrun_max_us": max(overruns),
            "final_pause_overrun_min_us": min(finals),
            "dispatch_median_us": median([r["roundtrip_median_us"] for r in runs]),
            "dispatch_max_us": max(r["roundtrip_max_us"] for r in runs),
            "samples": sum(r["samples"] for r in runs),
        }

    # --- 4: size ---------------------------------------------------------------

    def size(self):
        exe = self.build / "i686" / "launcher" / "loxar.exe"
        dump = subprocess.run(["i686-w64-mingw32-objdump", "-p", exe], check=True,
                              capture_output=True, text=True).stdout
        imports = sorted({m.strip() for m in re.findall(r"DLL Name: (\S+)", dump)})
        self.results["size"] = {
            "exe": str(exe),
            "size_kib": exe.stat().st_size / 1024,
            "stripped": ".symtab" not in dump and "Symbol table" not in dump,
            "imports": imports,
            "only_system_dlls": all(dll.upper() in SYSTEM_DLLS for dll in imports),
        }

    # --- 5: portable code ------------------------------------------------------

    def core(self):
        exe = self.build / "bench" / "core_bench"
        out = subprocess.run([exe, "--benchmark_format=json", f"--benchmark_repetitions={self.runs}",
                              "--benchmark_report_aggregates_only=true"],
                             check=True, capture_output=True, text=True).stdout
        medians = {b["run_name"].split("/")[0]: b["real_time"] for b in json.loads(out)["benchmarks"]
                   if b.get("aggregate_name") == "median"}
        unit = {b["run_name"].split("/")[0]: b["time_unit"] for b in json.loads(out)["benchmarks"]}
        pairs = {"entry_list": ("BM_BuildEntryList", "BM_CopyNames"),
                 "find_window": ("BM_FindWindow", "BM_WalkTitles"),
                 "close_all": ("BM_CloseAll", "BM_SearchEveryName")}
        self.results["core"] = {
            "medians": {name: f"{value:.0f} {unit[name]}" for name, value in medians.items()},
            **{f"{key}_ratio": medians[a] / medians[b] for key, (a, b) in pairs.items()},
        }

    # --- All of it -------------------------------------------------------------

    def machine(self):
        cpu = next((line.split(":", 1)[1].strip() for line in
                    Path("/proc/cpuinfo").read_text().splitlines() if line.startswith("model name")),
                   platform.processor())
        wine = subprocess.run(["wine", "--version"], capture_output=True, text=True).stdout.strip()
        self.results["machine"] = {"nproc": os.cpu_count(), "cpu": cpu, "wine": wine,
                                   "load": os.getloadavg(), "runs": self.runs}

    def run(self):
        self.machine()
        self.core()
        self.size()
        self.harness.use_display()
        self.harness.ensure_prefix()
        work = Path(tempfile.mkdtemp(prefix="bench-", dir=self.harness.state))
        try:
            self.startup(work)
            self.harness.end_session()
            self.pauses(work)
        finally:
            self.harness.close()
            shutil.rmtree(work, ignore_errors=True)
        return self.results


def verdict(value, bar, lower_is_better=True):
    if value is None:
        return "not measured"
    return "met" if (value <= bar if lower_is_better else value >= bar) else "MISSED"


def report(r):
    s, p, z, c, m = r["startup"], r["pauses"], r["size"], r["core"], r["machine"]
    rows = [
        ("start-up, 10 files / baseline dialog", f"{s['startup_ratio']:.2f}", "<= 1.10",
         verdict(s["startup_ratio"], BARS["startup_ratio"])),
    ]
    for count in (1000, 5000):
        ratio = s[f"scale_startup_ratio_{count}"]
        rows.append((f"start-up, {count:,} files / 10 files", f"{ratio:.2f}", "<= 1.5",
                     verdict(ratio, BARS["scale_startup_ratio"])))
        for key, label in (("peak_working_set", "peak working set"),
                           ("peak_pagefile", "peak pagefile use")):
            over = s[f"{key}_over_10_mib_{count}"]
            rows.append((f"{label}, {count:,} files - 10 files", f"{over:+.1f} MiB", "<= +16 MiB",
                         verdict(over, BARS["scale_memory_mib"])))
    rows.append(("repaint of the same strip, 5,000 rows / 10 rows", f"{s['repaint_ratio']:.2f}",
                 "<= 1.25", verdict(s["repaint_ratio"], BARS["repaint_ratio"])))
    rows.append(("repaint of the whole grid, 5,000 rows / 10 rows",
                 f"{s['full_repaint_ratio']:.2f}", "-", ""))
    share = p["cpu_share"]
    rows += [
        ("processor time / wall time, close-all over 20 windows",
         "n/a" if share is None else f"{share:.1%}", "<= 5%", verdict(share, BARS["cpu_share"])),
        ("shortest pause - 100 ms", f"{p['pause_overrun_min_us'] / 1000:+.1f} ms",
         ">= 0 (-2 ms arrival jitter)",
         verdict(p["pause_overrun_min_us"], -ARRIVAL_JITTER_US, lower_is_better=False)),
        ("median pause - 100 ms", f"{p['pause_overrun_median_us'] / 1000:+.1f} ms", "<= +15 ms",
         verdict(p["pause_overrun_median_us"], BARS["pause_overrun_us"])),
        ("last request to exit - 200 ms (shortest)",
         f"{p['final_pause_overrun_min_us'] / 1000:+.1f} ms", ">= 0 (-2 ms arrival jitter)",
         verdict(p["final_pause_overrun_min_us"], -ARRIVAL_JITTER_US, lower_is_better=False)),
        ("message round trip during pauses, median",
         f"{p['dispatch_median_us'] / 1000:.2f} ms", "<= 20 ms",
         verdict(p["dispatch_median_us"], BARS["dispatch_us"])),
        ("message round trip during pauses, max", f"{p['dispatch_max_us'] / 1000:.2f} ms",
         "<= 20 ms", verdict(p["dispatch_max_us"], BARS["dispatch_us"])),
        ("stripped i686 loxar.exe", f"{z['size_kib']:.1f} KiB", "<= 256 KiB",
         verdict(z["size_kib"], BARS["size_kib"])),
        ("imports", ", ".join(z["imports"]), "system DLLs only",
         "met" if z["only_system_dlls"] else "MISSED"),
        ("entry list of 10,000 names / copying the names", f"{c['entry_list_ratio']:.2f}", "-", ""),
        ("title search among 10,000 windows / reading the titles",
         f"{c['find_window_ratio']:.2f}", "-", ""),
        ("close-all over 1,000 names / its 1,000 searches", f"{c['close_all_ratio']:.2f}", "-", ""),
    ]
    print(f"machine: {m['nproc']} CPUs, {m['cpu']}, {m['wine']}, load {m['load'][0]:.1f}, "
          f"median of {m['runs']} runs")
    print("| figure | value | bar | |\n|---|---|---|---|")
    for row in rows:
        print("| " + " | ".join(row) + " |")
    print("\nstart-up medians (ms): " + ", ".join(f"{k} {v:.0f}" for k, v in s["startup_ms"].items()))
    print("peak working set (MiB): " + ", ".join(f"{k} {v:.1f}" for k, v in
                                                 s["peak_working_set_mib"].items()))
    print("peak pagefile use (MiB): " + ", ".join(f"{k} {v:.1f}" for k, v in
                                                  s["peak_pagefile_mib"].items()))
    print("close after Escape (ms): " + ", ".join(f"{n} files {s[f'close_ms_{n}']:.0f}"
                                                  for n in (10, 1000, 5000)))
    for key, label in (("band_us", "strip repaint"), ("repaint_us", "whole-grid repaint"),
                       ("roundtrip_us", "WM_NULL round trip"), ("visible_height", "grid on screen, px"),
                       ("grid_height", "grid height, px")):
        print(f"{label}: " + ", ".join(f"{k} {v:.0f}" for k, v in s[key].items()))
    print(f"repaints that left an update region: {s['unpainted']}")
    print(f"close-all: wall {p['wall_ms']:.0f} ms, processor {p['cpu_ms']} ms; pause overrun "
          f"min/median/max {p['pause_overrun_min_us'] / 1000:.1f}/"
          f"{p['pause_overrun_median_us'] / 1000:.1f}/{p['pause_overrun_max_us'] / 1000:.1f} ms; "
          f"{p['samples']} round trips")
    print("portable code medians: " + ", ".join(f"{k} {v}" for k, v in c["medians"].items()))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", required=True, help="the CMake build folder")
    parser.add_argument("--runs", type=int, default=11, help="runs per figure (default 11)")
    parser.add_argument("--json", help="also write every figure to this file")
    options = parser.parse_args()
    results = Bench(options.build, options.runs).run()
    if options.json:
        Path(options.json).write_text(json.dumps(results, indent=1))
    report(results)


if __name__ == "__main__":
    main()
