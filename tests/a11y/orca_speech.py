#!/usr/bin/python3
"""Listens to the calculator as a blind user does: starts Orca, the screen reader, with its debug
log, starts the program, presses keys with xdotool and waits, step by step, for what Orca says
(its "SPEECH OUTPUT" lines). Usage: orca_speech.py PROGRAM WORK_DIR [--walk]. Without --walk it
checks the table of STEPS and exits 1 when the words of a step do not come; with --walk it
goes through the whole program and only prints what Orca said."""

import os
import re
import shutil
import subprocess
import sys
import time

# What the user does, the keys (xdotool's names; "type:" types a text) and what Orca must say in
# answer: a pattern over that step's utterances, joined by " | ".
STEPS = [
    ("start", [], r"Wartość i jednostka źródłowa:[^|]*(\| )?[^|]*\b0\b"),
    ("Tab to the source unit", ["Tab"], r"Jednostka źródłowa[^|]*(\| )?[^|]*galon angielski \(imp\. gal\)"),
    ("Down: the next unit", ["Down"], r"galon amerykański płyny \(US liquid gal\)"),
    ("Up: back to the imperial gallon", ["Up"], r"galon angielski \(imp\. gal\)"),
    ("Shift+Tab back to the value", ["shift+Tab"], r"Wartość i jednostka źródłowa:[^|]*(\| )?[^|]*\b0\b"),
    ("10 and Enter", ["type:10", "Return"], r"45,4609"),
    ("Tab, Tab to the result", ["Tab", "Tab"], r"Wartość i jednostka docelowa:[^|]*(\| )?[^|]*45,4609"),
]

# The whole program from the keyboard, for --walk: what a blind user does, in the program's Tab order.
WALK = [
    ("start", []),
    ("Tab to the source unit", ["Tab"]),
    ("Down", ["Down"]),
    ("Up", ["Up"]),
    ("Tab, Tab to the destination unit", ["Tab", "Tab"]),
    ("types h", ["type:h"]),
    ("types l", ["type:l"]),
    ("Shift+Tab three times to the value", ["shift+Tab", "shift+Tab", "shift+Tab"]),
    ("10 and Enter", ["type:10", "Return"]),
    ("Tab, Tab to the result", ["Tab", "Tab"]),
    ("Ctrl+C", ["ctrl+c"]),
    ("Tab to the destination unit", ["Tab"]),
    ("Tab to \"Zamień\"", ["Tab"]),
    ("Tab to \"OBLICZ\"", ["Tab"]),
    ("Space on \"OBLICZ\"", ["space"]),
    ("Tab to \"Drukarka...\"", ["Tab"]),
    ("Tab to \"Podgląd...\"", ["Tab"]),
    ("Space: the preview", ["space"]),
    ("Tab in the preview", ["Tab"]),
    ("Tab in the preview", ["Tab"]),
    ("Tab in the preview", ["Tab"]),
    ("Tab in the preview", ["Tab"]),
    ("Tab in the preview", ["Tab"]),
    ("Tab in the preview", ["Tab"]),
    ("Esc closes the preview", ["Escape"]),
    ("Tab to \"Drukuj...\"", ["Tab"]),
    ("Tab to \"?...\"", ["Tab"]),
    ("Space: the about window", ["space"]),
    ("Tab in the about window", ["Tab"]),
    ("Tab in the about window", ["Tab"]),
    ("Tab in the about window", ["Tab"]),
    ("Space on \"Licencja...\"", ["space"]),
    ("Down in the licence", ["Down"]),
    ("Tab in the licence window", ["Tab"]),
    ("Esc closes the licence", ["Escape"]),
    ("Esc closes the about window", ["Escape"]),
    ("Shift+Tab nine times to the value", ["shift+Tab"] * 9),
    ("abc and Enter", ["ctrl+a", "type:abc", "Return"]),
    ("Enter closes the error box", ["Return"]),
    ("7 and Enter", ["type:7", "Return"]),
]

# Runs Orca from its own script with three changes that keep it to this test: it neither kills nor
# refuses to run beside the other Orcas of this user (other sessions on the machine), keeps the
# process name "python3" so that their --replace leaves this one alone, and writes its debug log
# line by line, so that an utterance is in the file as soon as it is made.
ORCA_LAUNCHER = """
import builtins, sys
orca = {"__name__": "orca_launcher", "__file__": "/usr/bin/orca"}
with open(orca["__file__"], encoding="utf-8") as script:
    exec(compile(script.read(), orca["__file__"], "exec"), orca)
orca["otherOrcas"] = lambda: []
orca["setProcessName"] = lambda name: False
orca["open"] = lambda name, mode="r": builtins.open(name, mode, buffering=1)
sys.argv = ["orca"] + sys.argv[1:]
sys.exit(orca["main"]())
"""

# The utterance, then the voice's name and settings on the same line.
SPEECH = re.compile(r"SPEECH OUTPUT: '(.*)'(?: voice=\w+)? ?(?:[\[{].*|None)?$")

# The waits are long because a loaded machine can take many seconds to start Orca and the program;
# each ends as soon as what it waits for is there.
STEP_SECONDS = 60.0
START_SECONDS = 120.0


class OrcaLog:
    """Orca's debug log, read as it grows."""

    def __init__(self, path):
        self.path = path
        self.offset = 0
        self.partial = ""
        self.lines = []

    def read(self):
        try:
            with open(self.path, encoding="utf-8", errors="replace") as log:
                log.seek(self.offset)
                chunk = log.read()
                self.offset = log.tell()
        except FileNotFoundError:
            return
        text = self.partial + chunk
        complete, _, self.partial = text.rpartition("\n")
        if complete:
            self.lines.extend(complete.split("\n"))

    def utterances(self, since=0):
        """What Orca said from line since on."""
        said = []
        for line in self.lines[since:]:
            match = SPEECH.search(line)
            if match:
                said.append(match.group(1))
        return said

    def wait_for(self, pattern, since, seconds):
        end = time.monotonic() + seconds
        while True:
            self.read()
            said = " | ".join(self.utterances(since))
            if pattern is None or re.search(pattern, said):
                return said
            if time.monotonic() > end:
                return None
            time.sleep(0.1)

    def wait_for_line(self, text, seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            self.read()
            if any(text in line for line in self.lines):
                return True
            time.sleep(0.1)
        return False

    def quiet(self, seconds=1.5, limit=20.0):
        """Waits until Orca has said nothing for a while, so that a step hears only its own answer."""
        end = time.monotonic() + limit
        count = -1
        still_since = time.monotonic()
        while time.monotonic() < end:
            self.read()
            now = len(self.utterances())
            if now != count:
                count, still_since = now, time.monotonic()
            elif time.monotonic() - still_since >= seconds:
                return
            time.sleep(0.1)


def press(keys):
    for key in keys:
        if key.startswith("type:"):
            subprocess.run(["xdotool", "type", "--delay", "150", key[len("type:"):]], check=True)
        else:
            subprocess.run(["xdotool", "key", key], check=True)
        time.sleep(0.3)


def focus_window_of(proc, seconds=START_SECONDS):
    """Gives the program's window the keyboard focus once it is on screen, as a desktop's window
    manager does with a new window (Xvfb has none)."""
    end = time.monotonic() + seconds
    while time.monotonic() < end and proc.poll() is None:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(proc.pid)],
                               capture_output=True, text=True).stdout.split()
        if found:
            subprocess.run(["xdotool", "windowfocus", "--sync", found[0]], check=True)
            return
        time.sleep(0.2)
    print("BŁĄD: okno programu się nie pokazało", flush=True)
    sys.exit(1)


def start_orca(work):
    log_path = os.path.join(work, "orca-debug.log")
    orca = subprocess.Popen([sys.executable, "-c", ORCA_LAUNCHER, "--debug-file", log_path],
                            stdout=open(os.path.join(work, "orca.out"), "w"), stderr=subprocess.STDOUT)
    log = OrcaLog(log_path)
    if not log.wait_for_line("ORCA: Starting registry", START_SECONDS):
        orca.kill()
        orca.wait()
        print("BŁĄD: Orca nie wystartowała (%s)" % os.path.join(work, "orca.out"), flush=True)
        sys.exit(1)
    return orca, log


def stop_orca(orca):
    orca.terminate()
    try:
        orca.wait(timeout=20)
    except subprocess.TimeoutExpired:
        orca.kill()
        orca.wait()


def check(program, work):
    orca, log = start_orca(work)
    proc = subprocess.Popen([program])
    failed = []
    try:
        focus_window_of(proc)
        for number, (what, keys, pattern) in enumerate(STEPS):
            log.quiet() if number else None
            log.read()
            # At start Orca may have spoken the focused window before this reads its log.
            since = len(log.lines) if number else 0
            began = time.monotonic()
            press(keys)
            said = log.wait_for(pattern, since, START_SECONDS if number == 0 else STEP_SECONDS)
            if said is None:
                failed.append(what)
                print("BŁĄD: %s: Orca nie powiedziała /%s/, tylko: %s"
                      % (what, pattern, " | ".join(log.utterances(since)) or "nic"), flush=True)
                continue
            print("%s (%.1f s): %s" % (what, time.monotonic() - began, said), flush=True)
    finally:
        proc.kill()
        proc.wait()
        stop_orca(orca)
    if failed:
        print("Orca nie powiedziała tego, co trzeba, w %d z %d kroków." % (len(failed), len(STEPS)), flush=True)
    return 1 if failed else 0


def walk(program, work):
    # A window manager, where one is installed, gives the focus back to a window when the one
    # above it closes, as on a desktop.
    manager = subprocess.Popen(["openbox", "--sm-disable"]) if shutil.which("openbox") else None
    orca, log = start_orca(work)
    proc = subprocess.Popen([program])
    try:
        focus_window_of(proc)
        for number, (what, keys) in enumerate(WALK):
            log.read()
            since = len(log.lines) if number else 0
            press(keys)
            if not number:
                log.wait_for(r"Wartość", 0, START_SECONDS)
            log.quiet()
            print("%s: %s" % (what, " | ".join(log.utterances(since)) or "(nic)"), flush=True)
    finally:
        proc.kill()
        proc.wait()
        stop_orca(orca)
        if manager:
            manager.terminate()
            manager.wait()
    return 0


def main():
    program, work = sys.argv[1], sys.argv[2]
    if "--walk" in sys.argv[3:]:
        return walk(program, work)
    return check(program, work)


if __name__ == "__main__":
    sys.exit(main())
