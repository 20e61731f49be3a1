#!/usr/bin/python3
"""Times the whole program against its floors, each as a process of its own, in one run.

For each size it makes (once, kept in DATA) a contacts.dat of realistic contacts and a copy
of it without the index of names, as another program or an older copy would have made it.
For each of the two files, in turn for every round: the sqlite3 command-line shell reading
the list's rows sorted by name, and window-timing starting the main window until its filled
list is painted. It prints the median and the fastest wall time, the median processor time
(user and system; on a busy machine closer to what a quiet one takes) and the peak memory
(maximum resident set) of each. Then it runs window-timing once more for what a person
waits for after the start (the first search keystroke and the same keystroke later, Adds by
a click and by the access key, edits, deletes, search keystrokes), each as the range of its
three times, beside the floor of a changed row: one row inserted and committed by Python's
sqlite3 module on the same file, which waits for the disk as the program's commit does.
It removes what the commands stored.

Usage (from the source folder, after building):
    /usr/bin/python3 tests/bench/whole-process-timing.py [--rounds N] [--data DIR] [SIZES...]
Sizes default to 10000 100000 1000000; DATA defaults to build/bench-data.
"""
import argparse
import os
import re
import shutil
import sqlite3
import statistics
import subprocess
import sys
import time

FLOOR_SQL = "select * from contacts order by contactname"
ADDED_NAME = "Mila Timing"
TIMED_LINE = re.compile(r"^(.+?) ([0-9.]+) ms \(processor ([0-9.]+) ms\)$")


def database(build, data, size):
    folder = os.path.join(data, str(size))
    path = os.path.join(folder, "contacts.dat")
    if not os.path.exists(path):
        os.makedirs(folder, exist_ok=True)
        print(f"making {path} ...", flush=True)
        subprocess.run([os.path.join(build, "tests/bench/realistic-contacts-db"), path, str(size)], check=True)
    return folder, path


def without_index(data, size, path):
    """The same contacts in a file without the index of names."""
    folder = os.path.join(data, f"{size}-without-index")
    copy = os.path.join(folder, "contacts.dat")
    if not os.path.exists(copy):
        os.makedirs(folder, exist_ok=True)
        print(f"making {copy} ...", flush=True)
        shutil.copyfile(path, copy)
        connection = sqlite3.connect(copy)
        connection.execute("drop index contacts_by_name")
        connection.commit()
        connection.close()
    return folder, copy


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


def span(values):
    return f"{min(values):.1f}–{max(values):.1f} ms" if len(values) > 1 else f"{values[0]:.1f} ms"


def commit_floor(path, rounds=3):
    """Wall times of one realistic row inserted and committed on its own, as the program's Add commits."""
    connection = sqlite3.connect(path, isolation_level=None)
    times = []
    for i in range(rounds):
        start = time.perf_counter()
        connection.execute("insert into contacts (pkcontact, contactname, notes) values (?, ?, ?)",
                           (f"FLOOR-{i}", ADDED_NAME, "Stored by whole-process-timing. " * 10))
        times.append((time.perf_counter() - start) * 1000)
    connection.execute("delete from contacts where pkcontact like 'FLOOR-%'")
    connection.close()
    return times


def commands(window_timing, folder):
    """window-timing's times after the start, by name, as (wall ms, processor ms) lists."""
    run = subprocess.run([window_timing, folder], capture_output=True, text=True, check=True)
    times = {}
    for line in run.stdout.splitlines():
        match = TIMED_LINE.match(line)
        if match:
            times.setdefault(match.group(1), []).append((float(match.group(2)), float(match.group(3))))
    return times


def report_commands(times, floor):
    print(f"  {'one row committed (the floor)':<34} {span(floor)}")
    for name, runs in times.items():
        print(f"  {name:<34} {span([w for w, _ in runs])} (processor {span([p for _, p in runs])})")


def remove_added(path):
    connection = sqlite3.connect(path)
    connection.execute("delete from contacts where contactname like ?", (ADDED_NAME + "%",))
    connection.commit()
    connection.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("sizes", nargs="*", type=int, default=[10000, 100000, 1000000])
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--data", default="build/bench-data")
    parser.add_argument("--build", default="build")
    args = parser.parse_args()
    window_timing = os.path.join(args.build, "tests/bench/window-timing")
    for size in args.sizes:
        indexed = database(args.build, args.data, size)
        for kind, (folder, path) in (("", indexed), (", without the index of names", without_index(args.data, size, indexed[1]))):
            warm(path)
            floor, start = [], []
            for _ in range(args.rounds):
                floor.append(timed(["sqlite3", path, FLOOR_SQL]))
                start.append(timed([window_timing, folder, "--start-only"], until_line="shown"))
            print(f"{size} contacts{kind} ({os.path.getsize(path) / 1e6:.0f} MB), {args.rounds} rounds:")
            print(summary(f"sqlite3 CLI, {FLOOR_SQL[:22]}...", floor))
            print(summary("start to a shown, filled window", start))
            report_commands(commands(window_timing, folder), commit_floor(path))
            remove_added(path)


if __name__ == "__main__":
    main()
