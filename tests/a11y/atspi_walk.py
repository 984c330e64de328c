#!/usr/bin/python3
"""Uses the calculator as a screen reader does, over AT-SPI only: walks its windows, checks that
every focusable object has a name and that the value fields are labelled, types "10" through the
editable-text interface, presses "OBLICZ" through the action interface, reads the result back
through the text interface, opens the preview and looks for its named controls, and reads an
error box as an alert. Prints what it walks; exits 1 on the first failure."""

import subprocess
import sys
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


def main():
    program = sys.argv[1]
    proc = subprocess.Popen([program])
    try:
        desktop = pyatspi.Registry.getDesktop(0)
        app = wait_for("program na szynie AT-SPI",
                       lambda: next((a for a in children(desktop) if a is not None and "kalkulator" in (a.name or "").lower()), None))
        main_window = wait_for("okno główne", lambda: next(iter(app_windows(app)), None))
        wait_for("przycisk OBLICZ", lambda: find(main_window, "push button", "OBLICZ"))
        check_window(main_window, "Okno główne: \"%s\"" % main_window.name)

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


if __name__ == "__main__":
    sys.exit(main())
