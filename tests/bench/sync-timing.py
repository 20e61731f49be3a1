#!/usr/bin/python3
"""Times Pelmora's sync beside vdirsyncer's against one local Radicale, in one run.

It starts Radicale on a free loopback port with a configuration and a login of its own,
makes two address books of the same COUNT realistic contacts (one for each client, so that
each meets the same book in the same state), and then times, for each client in turn:

  1. the first download of the whole book (into an empty contacts.dat; into an empty folder),
  2. a sync with nothing changed,
  3. a sync after one change on each side (a contact edited here, a card edited on the server),
  4. the upload of UPLOAD new contacts (rows added to contacts.dat; files added to the folder).

Each sync runs as a process of its own; the script gives its wall time, its peak memory
(maximum resident set) and its own processor time, as the kernel counts them for that process
alone, and the processor time the server spent meanwhile: where the time goes. The server is
warmed first (each book listed once), so that both clients meet a server that has read its
files, as one that has been running would.

Usage (from the source folder, after building with -DPELMORA_BENCHMARKS=ON):
    /usr/bin/python3 tests/bench/sync-timing.py [--contacts COUNT] [--upload UPLOAD] [--work DIR]
"""
import argparse
import os
import shutil
import socket
import sqlite3
import subprocess
import sys
import tempfile
import time
import urllib.request

USER = "alice"
PASSWORD = "timing-password"
SEED = 20240613
UPLOAD_SEED = 777


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Radicale:
    def __init__(self, folder):
        self.port = free_port()
        self.root = f"http://127.0.0.1:{self.port}/"
        os.makedirs(folder)
        with open(os.path.join(folder, "users"), "w") as users:
            users.write(f"{USER}:{PASSWORD}\n")
        config = os.path.join(folder, "config")
        with open(config, "w") as out:
            out.write(f"[server]\nhosts = 127.0.0.1:{self.port}\n"
                      f"[auth]\ntype = htpasswd\nhtpasswd_filename = {folder}/users\nhtpasswd_encryption = plain\ndelay = 0\n"
                      f"[rights]\ntype = owner_only\n[storage]\nfilesystem_folder = {folder}/collections\n"
                      "[logging]\nlevel = warning\n")
        self.collections = os.path.join(folder, "collections", "collection-root", USER)
        self.process = subprocess.Popen(["/usr/bin/python3", "-m", "radicale", "--config", config],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(200):
            try:
                socket.create_connection(("127.0.0.1", self.port), timeout=0.2).close()
                return
            except OSError:
                time.sleep(0.05)
        sys.exit("Radicale did not start")

    def request(self, method, path, body=b"", headers=None):
        request = urllib.request.Request(self.root.rstrip("/") + path, data=body or None, method=method,
                                         headers=headers or {})
        manager = urllib.request.HTTPPasswordMgrWithDefaultRealm()
        manager.add_password(None, self.root, USER, PASSWORD)
        opener = urllib.request.build_opener(urllib.request.HTTPBasicAuthHandler(manager))
        with opener.open(request) as answer:
            return answer.read()

    def make_book(self, name):
        self.request("PROPFIND", f"/{USER}/", headers={"Depth": "0"})
        self.request("MKCOL", f"/{USER}/{name}/",
                     b'<?xml version="1.0"?><mkcol xmlns="DAV:" xmlns:C="urn:ietf:params:xml:ns:carddav"><set><prop>'
                     b'<resourcetype><collection/><C:addressbook/></resourcetype></prop></set></mkcol>')
        return f"{self.root}{USER}/{name}/"

    def cpu_seconds(self):
        """The processor time the server has used so far."""
        with open(f"/proc/{self.process.pid}/stat") as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def stop(self):
        self.process.terminate()
        self.process.wait()


def timed(command, env=None):
    """Runs command; returns (seconds, peak resident MB, processor seconds) of that process alone."""
    start = time.perf_counter()
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env, text=True)
    output = process.stdout.read()
    _, status, usage = os.wait4(process.pid, 0)
    elapsed = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{command[0]} failed:\n{output}")
    return elapsed, usage.ru_maxrss / 1024, usage.ru_utime + usage.ru_stime, output


class PelmoraSide:
    name = "Pelmora"

    def __init__(self, build, work, book):
        self.tool = os.path.join(build, "tests/bench/sync-timing")
        self.database = os.path.join(work, "contacts.dat")
        subprocess.run([os.path.join(build, "tools/make-contacts-db"), self.database], check=True)
        self.book = book
        self.env = dict(os.environ, PELMORA_SYNC_PASSWORD=PASSWORD)

    def sync(self):
        return timed([self.tool, "sync", self.database, self.book, USER], self.env)

    def change_one(self):
        with sqlite3.connect(self.database) as db:
            db.execute("update contacts set biz1='+44 20 7946 0001' where rowid = (select min(rowid) from contacts)")

    def add(self, count):
        subprocess.run([self.tool, "rows", self.database, str(count), str(UPLOAD_SEED)], check=True)


class VdirsyncerSide:
    name = "vdirsyncer"

    def __init__(self, work, book):
        self.folder = os.path.join(work, "cards")
        os.makedirs(self.folder)
        self.config = os.path.join(work, "config")
        with open(self.config, "w") as out:
            out.write(f'[general]\nstatus_path = "{work}/status/"\n\n'
                      '[pair book]\na = "book_local"\nb = "book_remote"\ncollections = null\n'
                      'conflict_resolution = "a wins"\n\n'
                      f'[storage book_local]\ntype = "filesystem"\npath = "{self.folder}/"\nfileext = ".vcf"\n\n'
                      f'[storage book_remote]\ntype = "carddav"\nurl = "{book}"\nusername = "{USER}"\n'
                      f'password = "{PASSWORD}"\n')
        self.env = dict(os.environ, VDIRSYNCER_CONFIG=self.config)
        subprocess.run(["vdirsyncer", "discover", "book"], env=self.env, check=True, stdout=subprocess.DEVNULL)

    def sync(self):
        return timed(["vdirsyncer", "sync"], self.env)

    def change_one(self):
        first = os.path.join(self.folder, sorted(os.listdir(self.folder))[0])
        with open(first, "rb") as card:
            text = card.read()
        with open(first, "wb") as card:
            card.write(text.replace(b"END:VCARD", b"TEL;TYPE=WORK,VOICE:+44 20 7946 0001\r\nEND:VCARD"))

    def add(self, count, tool):
        subprocess.run([tool, "cards", self.folder, str(count), str(UPLOAD_SEED)], check=True, stdout=subprocess.DEVNULL)


def change_on_server(radicale, book_name):
    """Another device edits one card of the book."""
    folder = os.path.join(radicale.collections, book_name)
    name = sorted(f for f in os.listdir(folder) if f.endswith(".vcf"))[-1]
    card = radicale.request("GET", f"/{USER}/{book_name}/{name}")
    radicale.request("PUT", f"/{USER}/{book_name}/{name}",
                     card.replace(b"END:VCARD", b"EMAIL;TYPE=INTERNET:changed@example.org\r\nEND:VCARD"),
                     {"Content-Type": "text/vcard"})


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--contacts", type=int, default=10000)
    parser.add_argument("--upload", type=int, default=2000)
    parser.add_argument("--work")
    parser.add_argument("--build", default="build")
    options = parser.parse_args()
    os.environ["QT_QPA_PLATFORM"] = "offscreen"
    work = options.work or tempfile.mkdtemp(prefix="sync-timing-")
    tool = os.path.join(options.build, "tests/bench/sync-timing")
    runtime = os.path.join(work, "runtime")
    os.makedirs(runtime, mode=0o700)
    os.environ["XDG_RUNTIME_DIR"] = runtime

    radicale = Radicale(os.path.join(work, "server"))
    try:
        sides = []
        for side_name in ("pelmora", "vdirsyncer"):
            book = radicale.make_book(side_name)
            subprocess.run([tool, "cards", os.path.join(radicale.collections, side_name), str(options.contacts),
                            str(SEED)], check=True, stdout=subprocess.DEVNULL)
            radicale.request("PROPFIND", f"/{USER}/{side_name}/", headers={"Depth": "1"})  # warms the server
            folder = os.path.join(work, side_name)
            os.makedirs(folder)
            sides.append(PelmoraSide(options.build, folder, book) if side_name == "pelmora"
                         else VdirsyncerSide(folder, book))

        steps = [
            (f"first download of {options.contacts:,}", lambda side: None),
            ("nothing changed", lambda side: None),
            ("one change on each side", lambda side: (side.change_one(), change_on_server(radicale, side.name.lower()))),
            (f"upload of {options.upload:,} new", lambda side: side.add(options.upload) if isinstance(side, PelmoraSide)
             else side.add(options.upload, tool)),
        ]
        print("wall time, peak memory, the client's processor time / the server's meanwhile")
        print(f"{'':28}{'Pelmora':>34}{'vdirsyncer':>34}")
        for title, prepare in steps:
            figures = []
            for side in sides:
                prepare(side)
                server_before = radicale.cpu_seconds()
                seconds, megabytes, processor, output = side.sync()
                server = radicale.cpu_seconds() - server_before
                figures.append(f"{seconds:8.2f} s {megabytes:4.0f} MB {processor:6.1f} / {server:6.1f} s")
                if isinstance(side, PelmoraSide):
                    summary = " ".join(line for line in output.split("\n")[:-2] if "XDG" not in line)
            print(f"{title:28}{figures[0]:>34}{figures[1]:>34}   ({summary})", flush=True)
    finally:
        radicale.stop()
        if not options.work:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
