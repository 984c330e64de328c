#!/usr/bin/env bash
# Runs the AT-SPI walk of the program on a private D-Bus session with the accessibility bus: under
# Xvfb in the light style, the Adwaita-Dark style and at display scale 2, and the printer setup
# dialog once more in C.UTF-8; with --wayland on a headless Weston of its own (on-weston.sh) instead,
# saving a screenshot of the main window as SCREENSHOT. Both check that the window names the menu
# entry DESKTOP_FILE.
# Usage: atspi-walk.sh [--wayland] PROGRAM DESKTOP_FILE [SCREENSHOT]; exit code 77 (skipped) when the
# bus or the display cannot start.
# PROGRAM is a build's or the installed /usr/bin/kalkulator-objetosci, walked as started: links kept.
set -euo pipefail
wayland=
if [ "${1:-}" = --wayland ]; then wayland=1; shift; fi
program=$(realpath -s "$1")
desktop_file=$(realpath "$2")
screenshot=${3:+$(realpath -m "$3")}
here="$(dirname "$(realpath "$0")")"
walker="$here/atspi_walk.py"

display_tool=Xvfb
[ -n "$wayland" ] && display_tool=weston
for tool in "$display_tool" dbus-run-session /usr/libexec/at-spi-bus-launcher; do
    command -v "$tool" >/dev/null || { echo "SKIP: brak $tool: nie można uruchomić szyny dostępności." >&2; exit 77; }
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null \
    || { echo "SKIP: brak pyatspi dla /usr/bin/python3 (pakiet python3-pyatspi)." >&2; exit 77; }

if [ -z "${KALK_ATSPI_WORK:-}" ]; then
    # The accessibility bus keeps its socket under XDG_RUNTIME_DIR: one of its own, so that walks
    # running at the same time on this machine do not take each other's bus.
    KALK_ATSPI_WORK=$(mktemp -d)
    mkdir -m 700 "$KALK_ATSPI_WORK/run"
    export KALK_ATSPI_WORK XDG_RUNTIME_DIR="$KALK_ATSPI_WORK/run" XDG_CACHE_HOME="$KALK_ATSPI_WORK/cache"
    exec dbus-run-session -- "$0" ${wayland:+--wayland} "$@"
fi
work=$KALK_ATSPI_WORK
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || { rm -rf "$work"; echo "SKIP: prywatna sesja D-Bus nie wystartowała." >&2; exit 77; }

# The accessibility bus is started on demand through the session bus (org.a11y.Bus).
bus=$(dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress 2>/dev/null || true)
[ -n "$bus" ] || { rm -rf "$work"; echo "SKIP: szyna AT-SPI (at-spi2-core) nie wystartowała." >&2; exit 77; }

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 LC_ALL=pl_PL.UTF-8 KALK_DESKTOP_FILE="$desktop_file"
unset QT_STYLE_OVERRIDE QT_SCALE_FACTOR

if [ -n "$wayland" ]; then
    if [ -z "${WAYLAND_DISPLAY:-}" ]; then
        trap 'rm -rf "$work"' EXIT
        "$here/on-weston.sh" "$0" --wayland "$@"
        exit
    fi
    echo "### Wayland (Weston)"
    KALK_SCREENSHOT="$screenshot" /usr/bin/python3 "$walker" "$program"
    exit
fi

xvfb_pid=
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "SKIP: Xvfb nie wystartował: $(tail -1 "$work/xvfb.log")" >&2; exit 77; }
export DISPLAY=":$(head -1 "$work/display")" QT_QPA_PLATFORM=xcb

echo "### Jasny styl"
/usr/bin/python3 "$walker" "$program"
if compgen -G "/usr/lib/*/qt6/plugins/styles/adwaita.so" >/dev/null; then
    echo "### Ciemny styl (Adwaita-Dark)"
    QT_STYLE_OVERRIDE=Adwaita-Dark /usr/bin/python3 "$walker" "$program"
else
    echo "Brak stylu Adwaita-Dark (pakiet adwaita-qt6): ciemny styl pominięty."
fi
echo "### Skala ekranu 2"
QT_SCALE_FACTOR=2 /usr/bin/python3 "$walker" "$program"
echo "### Ustawienia drukarki w C.UTF-8"
LC_ALL=C.UTF-8 /usr/bin/python3 "$walker" "$program" --printer-setup-only
