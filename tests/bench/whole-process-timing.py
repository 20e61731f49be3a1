#!/usr/bin/python3
"""Times the whole program against its floor, each as a process of its own, in one run.

For each size it makes (once, kept in DATA) a contacts.dat of realistic contacts, then, in
turn for every round: the sqlite3 command-line shell reading the list's rows sorted by name,
and window-timing starting the main window until its filled list is painted. It prints the
median and the fastest wall time, the median processor time (user and system; on a busy
machine closer to what a quiet one takes) and the peak memory (maximum resident set) of each, then
runs window-timing once more for its Add and search keystroke times, and removes what those
Adds stored.

Usage (from the source folder, after building):
    /usr/bin/python3 tests/bench/whole-process-timing.py [--rounds N] [--data DIR] [SIZES...]
Sizes default to 10000 100000 1000000; DATA defaults to build/bench-data.
"""
import argparse
import os
import statistics
import subprocess
import sys
import time

FLOOR_SQL = "select * from contacts order by contactname"
ADDED_NAME = "Mila Timing"


def database(build, data, size):
    folder = os.path.join(data, str(size))
    path = os.path.join(folder, "contacts.dat")
    if not os.path.exists(path):
        os.makedirs(folder, exist_ok=True)
        print(f"making {path} ...", flush=True)
        subprocess.run([os.path.join(build, "tests/bench/realistic-contacts-db"), path, str(size)], check=True)
    return folder, path


def warm(path):
    """Reads the file once, so that every process finds it in the system's cache."""
    with open(path, "rb") as f:
        while f.read(1 << 20):
            pass


def timed(command, until_line=None):
    """Runs command; returns (seconds to until_line or to its end, peak resident MB, processor seconds)."""
    start = time.perf_counter()
    stdout = subprocess.PIPE if until_line else subprocess.DEVNULL
    process = subprocess.Popen(command, stdout=stdout, text=True)
    elapsed = None
    if until_line:
        for line in process.stdout:
            if line.strip() == until_line and elapsed is None:
                elapsed = time.perf_counter() - start
        process.stdout.close()
    _, status, usage = os.wait4(process.pid, 0)
    process.returncode = os.waitstatus_to_exitcode(status)
    if elapsed is None:
        elapsed = time.perf_counter() - start
    if process.returncode != 0:
        sys.exit(f"{command[0]} failed with {process.returncode}")
    return elapsed, usage.ru_maxrss / 1024, usage.ru_utime + usage.ru_stime


def summary(name, runs):
    seconds = [s for s, _, _ in runs]
    peak = max(m for _, m, _ in runs)
    cpu = statistics.median(c for _, _, c in runs)
    return (f"  {name:<34} median {statistics.median(seconds) * 1000:6.0f} ms   fastest {min(seconds) * 1000:6.0f} ms"
            f"   processor {cpu * 1000:6.0f} ms   peak {peak:4.0f} MB")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("sizes", nargs="*", type=int, default=[10000, 100000, 1000000])
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--data", default="build/bench-data")
    parser.add_argument("--build", default="build")
    args = parser.parse_args()
    window_timing = os.path.join(args.build, "tests/bench/window-timing")
    for size in args.sizes:
        folder, path = database(args.build, args.data, size)
        warm(path)
        floor, start = [], []
        for _ in range(args.rounds):
            floor.append(timed(["sqlite3", path, FLOOR_SQL]))
            start.append(timed([window_timing, folder, "--start-only"], until_line="shown"))
        print(f"{size} contacts ({os.path.getsize(path) / 1e6:.0f} MB), {args.rounds} rounds:")
        print(summary(f"sqlite3 CLI, {FLOOR_SQL[:22]}...", floor))
        print(summary("start to a shown, filled window", start))
        run = subprocess.run([window_timing, folder], capture_output=True, text=True, check=True)
        for line in run.stdout.splitlines():
            if line != "shown":
                print("  " + line)
        subprocess.run(["sqlite3", path, f"delete from contacts where contactname = '{ADDED_NAME}'"], check=True)


if __name__ == "__main__":
    main()
