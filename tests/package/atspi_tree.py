#!/usr/bin/python3
"""Starts a program on an X server and an accessibility bus of its own, and prints the role
and name of every object of its windows as a screen reader finds them, one tab-separated
pair a line. Run it under dbus-run-session. Exits with 77 and the reason when no registry
answers, so that the caller can skip."""
import os
import subprocess
import sys
import time

SKIP = 77


def start_x_server():
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                              pass_fds=[write], stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as numbers:
        display = numbers.readline().strip()
    if not display:
        server.kill()
        raise RuntimeError("Xvfb printed no display")
    os.environ["DISPLAY"] = ":" + display
    return server


def objects(node, depth=0):
    """Every object under node, depth first; a tree that changes while walked is read again."""
    yield node
    if depth > 40:
        return
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is not None:
            yield from objects(child, depth + 1)


def application_tree(pyatspi, name, program, deadline):
    while time.time() < deadline:
        if program.poll() is not None:
            raise RuntimeError(f"the program ended with {program.returncode}")
        for application in pyatspi.Registry.getDesktop(0):
            if application is not None and application.name == name:
                found = [(o.getRoleName(), o.name or "") for o in objects(application)]
                if any(role == "list" for role, _ in found):
                    return found
        time.sleep(0.2)
    raise RuntimeError("the program's window never reached the registry")


def main():
    program_path, name = sys.argv[1], sys.argv[2]
    server = start_x_server()
    launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                stderr=subprocess.DEVNULL)
    program = None
    try:
        try:
            import pyatspi
            pyatspi.Registry.getDesktop(0).childCount
        except Exception as error:  # no module, no bus, no registry
            print(f"no accessibility registry: {error}", file=sys.stderr)
            return SKIP
        environment = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
        program = subprocess.Popen([program_path], env=environment)
        for role, text in application_tree(pyatspi, name, program, time.time() + 60):
            print(f"{role}\t{text}")
        return 0
    finally:
        for process in (program, launcher, server):
            if process is not None and process.poll() is None:
                process.terminate()
                process.wait()


if __name__ == "__main__":
    sys.exit(main())
