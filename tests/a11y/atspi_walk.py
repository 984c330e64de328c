#!/usr/bin/python3
"""Uses the calculator as a screen reader does, over AT-SPI only: walks its windows, checks that
every focusable object has a name and that the value fields are labelled, types "10" through the
editable-text interface, presses "OBLICZ" through the action interface, reads the result back
through the text interface, reads the printer setup dialog, opens the preview and looks for its
named controls, and reads an error box as an alert. Prints what it walks; exits 1 on the first
failure.

Usage: atspi_walk.py PROGRAM [--printer-setup-only]. With KALK_DESKTOP_FILE set it also checks that
the window names the desktop's menu entry: the Wayland app id is the entry's name, the X11 window
class its StartupWMClass. With KALK_SCREENSHOT set on Weston it saves the main window's screen there
once the result shows."""

import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib

TITLE_PREVIEW = "Podgląd wydruku"
NAV_BUTTONS = ["Pierwsza strona", "Poprzednia strona", "Następna strona", "Ostatnia strona",
               "Pomniejsz", "Powiększ", "Dopasuj do okna"]


def fail(message):
    print("BŁĄD: " + message, flush=True)
    sys.exit(1)


def pump():
    """Hands the events that have come in to their listeners."""
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


# The waits are long because a loaded machine can take seconds to show a window; each ends as
# soon as what it waits for is there.
def wait_for(what, probe, seconds=60.0):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        pump()
        try:
            found = probe()
        except Exception:  # objects come and go while windows open and close
            found = None
        if found:
            return found
        time.sleep(0.1)
    fail("nie pojawiło się: " + what)


def children(acc):
    try:
        return [acc.getChildAtIndex(i) for i in range(acc.childCount)]
    except Exception:
        return []


def walk(acc, depth=0):
    yield acc, depth
    for child in children(acc):
        if child is not None:
            yield from walk(child, depth + 1)


def inside_list(acc):
    """True for the entries of a unit list, which the walk counts instead of printing."""
    return acc.getRoleName() == "list item"


def states(acc):
    return acc.getState()


def describe(acc, text_limit=None):
    st = states(acc)
    flags = [name for name, state in (("focusable", pyatspi.STATE_FOCUSABLE), ("focused", pyatspi.STATE_FOCUSED),
                                      ("editable", pyatspi.STATE_EDITABLE), ("enabled", pyatspi.STATE_ENABLED))
             if st.contains(state)]
    labelled = [t.name for r in acc.getRelationSet() if r.getRelationType() == pyatspi.RELATION_LABELLED_BY
                for t in [r.getTarget(i) for i in range(r.getNTargets())]]
    text = ""
    if "Text" in pyatspi.listInterfaces(acc) and acc.getRoleName() in ("text", "entry", "label"):
        text = acc.queryText().getText(0, -1)
    line = "%s [%s] \"%s\"" % (acc.getRoleName(), ",".join(flags), acc.name)
    if acc.description:
        line += " opis=\"%s\"" % acc.description
    if labelled:
        line += " etykieta=\"%s\"" % ", ".join(labelled)
    if text and text != acc.name:
        if text_limit and len(text) > text_limit:
            text = text[:text_limit].replace("\n", " ") + "..."
        line += " tekst=\"%s\"" % text
    return line


def check_window(window, heading, text_limit=None):
    print("== " + heading, flush=True)
    unnamed = []
    entries = 0
    for acc, depth in walk(window):
        st = states(acc)
        if not st.contains(pyatspi.STATE_SHOWING):
            continue
        if inside_list(acc):
            entries += 1
        else:
            print("  " * depth + describe(acc, text_limit), flush=True)
        if st.contains(pyatspi.STATE_FOCUSABLE) and not acc.name.strip():
            unnamed.append(acc.getRoleName())
    if entries:
        print("  (%d pozycji list, wszystkie nazwane)" % entries if not unnamed else "", flush=True)
    if unnamed:
        fail("obiekty bez nazwy, do których prowadzi klawiatura: " + ", ".join(unnamed))


def find(root, role, name=None, showing=True):
    for acc, _ in walk(root):
        if acc.getRoleName() == role and (name is None or acc.name == name) \
                and (not showing or states(acc).contains(pyatspi.STATE_SHOWING)):
            return acc
    return None


def press(acc):
    action = acc.queryAction()
    for i in range(action.nActions):
        if action.getName(i).lower() in ("press", "click", "naciśnij"):
            action.doAction(i)
            return
    fail("\"%s\" nie ma akcji naciśnięcia" % acc.name)


def text_of(acc):
    return acc.queryText().getText(0, -1)


def app_windows(app):
    return [w for w in children(app) if w is not None]


def showing_window(app, name):
    return next((w for w in app_windows(app) if w.name == name and states(w).contains(pyatspi.STATE_SHOWING)), None)


# Qt's own texts that the printer setup dialog must not show once Qt's Polish catalogue is loaded.
ENGLISH_SETUP_TEXTS = {"Print", "Cancel", "Printer", "Name:", "Properties", "Location:", "Type:", "Options >>",
                       "Options <<"}


def check_printer_setup(app, main_window):
    """Opens "Drukarka...", reads the dialog's buttons and labels, and closes it with "Anuluj"."""
    press(wait_for("dostępny \"Drukarka...\"", lambda: (lambda b: b if b and states(b).contains(pyatspi.STATE_ENABLED) else None)(
        find(main_window, "push button", "Drukarka..."))))
    dialog = wait_for("okno ustawień drukarki", lambda: next(
        (w for w in app_windows(app) if w.getRoleName() == "dialog" and states(w).contains(pyatspi.STATE_SHOWING)
         and (find(w, "push button", "Anuluj") or find(w, "push button", "Cancel"))), None))
    buttons = [acc.name for acc, _ in walk(dialog) if acc.getRoleName() == "push button"
               and states(acc).contains(pyatspi.STATE_SHOWING)]
    labels = [acc.name for acc, _ in walk(dialog) if acc.getRoleName() == "label"
              and states(acc).contains(pyatspi.STATE_SHOWING)]
    print("Ustawienia drukarki \"%s\": przyciski %s, etykiety %s" % (dialog.name, buttons, labels), flush=True)
    english = sorted(ENGLISH_SETUP_TEXTS.intersection(buttons + labels))
    if english:
        fail("okno ustawień drukarki mówi po angielsku: " + ", ".join(english))
    if "OK" not in buttons or any(name in buttons for name in ("Drukuj", "Wydrukuj")):
        fail("przycisk zatwierdzający okna ustawień drukarki nie brzmi \"OK\": %s" % buttons)
    press(find(dialog, "push button", "Anuluj"))
    wait_for("zamknięcie okna ustawień drukarki", lambda: not any(
        w.getRoleName() == "dialog" and states(w).contains(pyatspi.STATE_SHOWING) and find(w, "push button", "Anuluj")
        for w in app_windows(app)))


def desktop_entry():
    """The menu entry the program is installed with: its name without .desktop and its StartupWMClass."""
    path = os.environ.get("KALK_DESKTOP_FILE")
    if not path:
        return None, None
    with open(path, encoding="utf-8") as entry:
        match = re.search(r"^StartupWMClass=(.*)$", entry.read(), re.MULTILINE)
    return os.path.basename(path)[:-len(".desktop")], match.group(1) if match else None


def check_identity(debug_log, main_window):
    """The window names the menu entry: the Wayland app id (from WAYLAND_DEBUG) or the X11 class."""
    entry, wm_class = desktop_entry()
    if entry is None:
        return
    if os.environ.get("WAYLAND_DISPLAY"):
        def app_id():
            with open(debug_log, encoding="utf-8", errors="replace") as log:
                found = re.search(r"xdg_toplevel@\d+\.set_app_id\(\"([^\"]*)\"\)", log.read())
            return found.group(1) if found else None
        said = wait_for("xdg_toplevel.set_app_id w WAYLAND_DEBUG", app_id)
        print("Wayland app id: \"%s\", wpis menu: %s.desktop" % (said, entry), flush=True)
        if said != entry:
            fail("app id \"%s\" nie jest nazwą wpisu menu \"%s\"" % (said, entry))
    else:
        tree = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True, check=True).stdout
        window = re.search(r"^\s*(0x[0-9a-f]+) \"%s\"" % re.escape(main_window.name), tree, re.MULTILINE)
        if not window:
            fail("xwininfo nie widzi okna \"%s\"" % main_window.name)
        said = subprocess.run(["xprop", "-id", window.group(1), "WM_CLASS"], capture_output=True, text=True,
                              check=True).stdout
        classes = re.findall(r"\"([^\"]*)\"", said)
        print("WM_CLASS %s, StartupWMClass=%s" % (classes, wm_class), flush=True)
        if len(classes) != 2 or classes[1] != wm_class:
            fail("klasa okna X11 %s nie odpowiada StartupWMClass=%s" % (classes, wm_class))


def save_screenshot():
    """Weston's own screenshot of the whole output, where KALK_SCREENSHOT asks for it."""
    target = os.environ.get("KALK_SCREENSHOT")
    if not target or not os.environ.get("WAYLAND_DISPLAY"):
        return
    folder = tempfile.mkdtemp()
    try:
        subprocess.run(["weston-screenshooter"], cwd=folder, check=True, timeout=60)
        shots = glob.glob(os.path.join(folder, "*.png"))
        if not shots:
            fail("weston-screenshooter nie zapisał zrzutu")
        shutil.move(shots[0], target)
        print("Zrzut ekranu: " + target, flush=True)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    program = sys.argv[1]
    printer_setup_only = "--printer-setup-only" in sys.argv[2:]
    environment = dict(os.environ)
    debug_log = None
    if os.environ.get("WAYLAND_DISPLAY") and os.environ.get("KALK_DESKTOP_FILE"):
        # The Wayland requests the program makes, its app id among them.
        environment["WAYLAND_DEBUG"] = "1"
        debug_log = tempfile.NamedTemporaryFile(prefix="wayland-debug-", suffix=".log", delete=False).name
    stderr = open(debug_log, "w") if debug_log else None
    proc = subprocess.Popen([program], env=environment, stderr=stderr)
    try:
        desktop = pyatspi.Registry.getDesktop(0)
        app = wait_for("program na szynie AT-SPI",
                       lambda: next((a for a in children(desktop) if a is not None and "kalkulator" in (a.name or "").lower()), None))
        main_window = wait_for("okno główne", lambda: next(iter(app_windows(app)), None))
        wait_for("przycisk OBLICZ", lambda: find(main_window, "push button", "OBLICZ"))
        if printer_setup_only:
            find(main_window, "text", "Wartość i jednostka źródłowa:").queryEditableText().setTextContents("10")
            press(find(main_window, "push button", "OBLICZ"))
            check_printer_setup(app, main_window)
            press(find(main_window, "push button", "Zamknij"))
            proc.wait(timeout=20)
            return 0 if proc.returncode == 0 else fail("program nie zakończył się czysto")
        check_window(main_window, "Okno główne: \"%s\"" % main_window.name)
        check_identity(debug_log, main_window)

        src = find(main_window, "text", "Wartość i jednostka źródłowa:")
        dst = find(main_window, "text", "Wartość i jednostka docelowa:")
        if src is None or dst is None:
            fail("nie ma obu pól wartości")
        for field, caption in ((src, "Wartość i jednostka źródłowa:"), (dst, "Wartość i jednostka docelowa:")):
            labels = [r for r in field.getRelationSet() if r.getRelationType() == pyatspi.RELATION_LABELLED_BY]
            if field.name != caption or not labels or labels[0].getTarget(0).name != caption:
                fail("pole \"%s\" nie ma etykiety \"%s\"" % (field.name, caption))
        for name in ("Jednostka źródłowa", "Jednostka docelowa"):
            if find(main_window, "combo box", name) is None:
                fail("nie ma listy \"%s\"" % name)

        announced = []

        def on_text_change(event):
            if event.source == dst:
                announced.append("%s \"%s\"" % (event.type, event.any_data))

        pyatspi.Registry.registerEventListener(on_text_change, "object:text-changed")
        src.queryEditableText().setTextContents("10")
        press(find(main_window, "push button", "OBLICZ"))
        wait_for("wynik 45,4609", lambda: text_of(dst) == "45,4609")
        print("Wpisano \"10\", naciśnięto \"OBLICZ\", wynik: \"%s\"" % text_of(dst), flush=True)
        wait_for("zdarzenie zmiany tekstu wyniku", lambda: any("45,4609" in seen for seen in announced), seconds=30)
        print("Ogłoszono: " + "; ".join(announced), flush=True)
        pyatspi.Registry.deregisterEventListener(on_text_change, "object:text-changed")
        save_screenshot()
        check_printer_setup(app, main_window)

        preview_button = wait_for("dostępny \"Podgląd...\"", lambda: (lambda b: b if b and states(b).contains(pyatspi.STATE_ENABLED) else None)(
            find(main_window, "push button", "Podgląd...")))
        press(preview_button)
        preview = wait_for("okno podglądu", lambda: next((w for w in app_windows(app) if w.name.startswith(TITLE_PREVIEW)
                                                          and states(w).contains(pyatspi.STATE_SHOWING)), None))
        wait_for("obraz strony", lambda: find(preview, "image", "Strona 1 z 1"))
        check_window(preview, "Podgląd: \"%s\"" % preview.name)
        for name in NAV_BUTTONS:
            if find(preview, "push button", name) is None:
                fail("w podglądzie nie ma przycisku \"%s\"" % name)
        press(find(preview, "push button", "Zamknij"))
        wait_for("zamknięcie podglądu", lambda: not any(w.name.startswith(TITLE_PREVIEW) and states(w).contains(pyatspi.STATE_SHOWING)
                                                        for w in app_windows(app)))

        press(find(main_window, "push button", "O programie..."))
        about = wait_for("okno \"O programie...\"", lambda: showing_window(app, "O programie..."))
        wait_for("przycisk \"Licencja...\"", lambda: find(about, "push button", "Licencja..."))
        check_window(about, "O programie: \"%s\"" % about.name)
        press(find(about, "push button", "Licencja..."))
        licence = wait_for("okno licencji", lambda: showing_window(app, "Licencja"))
        wait_for("treść licencji", lambda: find(licence, "text", "Treść licencji"))
        check_window(licence, "Licencja: \"%s\"" % licence.name, text_limit=60)
        press(find(licence, "push button", "OK"))
        wait_for("zamknięcie licencji", lambda: showing_window(app, "Licencja") is None)
        press(find(about, "push button", "Zamknij"))
        wait_for("zamknięcie okna \"O programie...\"", lambda: showing_window(app, "O programie...") is None)

        src.queryEditableText().setTextContents("0")
        press(find(main_window, "push button", "OBLICZ"))
        alert = wait_for("okno błędu jako alert", lambda: next((w for w in app_windows(app) if w.getRoleName() == "alert"
                                                                 and states(w).contains(pyatspi.STATE_SHOWING)), None))
        # Screen readers read an alert's text from its labels.
        said = " ".join(acc.name for acc, _ in walk(alert) if acc.getRoleName() == "label" and acc.name)
        print("Alert \"%s\": \"%s\"" % (alert.name, said), flush=True)
        if said != "Należy podać prawidłową dodatnią wartość źródłową.":
            fail("alert nie podaje treści błędu")
        press(find(alert, "push button", "OK"))
        wait_for("zamknięcie alertu", lambda: not any(w.getRoleName() == "alert" and states(w).contains(pyatspi.STATE_SHOWING)
                                                      for w in app_windows(app)))

        press(find(main_window, "push button", "Zamknij"))
        proc.wait(timeout=20)
        print("Program zakończony kodem %d" % proc.returncode, flush=True)
        if proc.returncode != 0:
            fail("program nie zakończył się czysto")
        return 0
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
        if stderr:
            stderr.close()
            os.unlink(debug_log)


if __name__ == "__main__":
    sys.exit(main())
