#!/usr/bin/env python3
"""Harnesses that start their X servers at the same moment each get one of
their own: the two builds' Wine tests set up side by side."""

import sys
import tempfile
import threading

from wine_harness import Harness, _end_process

HARNESSES = 3
ROUNDS = 5


def displays_started_together(state_root):
    harnesses = [Harness(f"{state_root}/{n}") for n in range(HARNESSES)]
    threads = [threading.Thread(target=h.use_display) for h in harnesses]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    try:
        return [h.display for h in harnesses]
    finally:
        for h in harnesses:
            _end_process(h._own_xvfb)


def main():
    for _ in range(ROUNDS):
        with tempfile.TemporaryDirectory() as state_root:
            displays = displays_started_together(state_root)
        if None in displays or len(set(displays)) != HARNESSES:
            print(f"harnesses share an X server: {displays}")
            return 1
    print(f"{ROUNDS} rounds of {HARNESSES} harnesses, each on a display of its own")
    return 0


if __name__ == "__main__":
    sys.exit(main())
