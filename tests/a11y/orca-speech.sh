#!/usr/bin/env bash
# Listens to the program through Orca, the screen reader, under Xvfb on a private D-Bus session with
# the accessibility bus, and checks what Orca says (orca_speech.py). Orca speaks to its debug log
# only: no speech server and no sound device are needed.
# Usage: orca-speech.sh [PROGRAM] [--walk]; PROGRAM defaults to $KALK_PROGRAM, then to the installed
# kalkulator-objetosci. Exit code 77 (skipped) when Orca, xdotool, the bus or the display is missing.
set -euo pipefail
program=${KALK_PROGRAM:-$(command -v kalkulator-objetosci || true)}
if [ $# -gt 0 ] && [ "$1" != --walk ]; then program=$1; shift; fi
[ -n "$program" ] || { echo "Podaj program: orca-speech.sh PROGRAM" >&2; exit 2; }
program=$(realpath -s "$program")
[ -x "$program" ] || { echo "Nie ma takiego programu: $program" >&2; exit 2; }
listener="$(dirname "$(realpath "$0")")/orca_speech.py"

for tool in Xvfb xdotool dbus-run-session /usr/libexec/at-spi-bus-launcher /usr/bin/orca; do
    command -v "$tool" >/dev/null || { echo "SKIP: brak $tool (pakiety xvfb, xdotool, at-spi2-core, orca)." >&2; exit 77; }
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null \
    || { echo "SKIP: brak pyatspi dla /usr/bin/python3 (pakiet python3-pyatspi)." >&2; exit 77; }

if [ -z "${KALK_ORCA_WORK:-}" ]; then
    # Orca, its settings and the accessibility bus get folders of their own, so that this run
    # neither reads a user's Orca settings nor meets another run's bus or Orca.
    KALK_ORCA_WORK=$(mktemp -d)
    mkdir -m 700 "$KALK_ORCA_WORK/run" "$KALK_ORCA_WORK/home"
    export KALK_ORCA_WORK XDG_RUNTIME_DIR="$KALK_ORCA_WORK/run" HOME="$KALK_ORCA_WORK/home"
    export XDG_CONFIG_HOME="$KALK_ORCA_WORK/home/.config" XDG_DATA_HOME="$KALK_ORCA_WORK/home/.local/share"
    export XDG_CACHE_HOME="$KALK_ORCA_WORK/home/.cache"
    exec dbus-run-session -- "$0" "$program" "$@"
fi
work=$KALK_ORCA_WORK
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || { rm -rf "$work"; echo "SKIP: prywatna sesja D-Bus nie wystartowała." >&2; exit 77; }

xvfb_pid=
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    [ -n "${KALK_ORCA_KEEP:-}" ] && { echo "Dziennik Orki: $work/orca-debug.log" >&2; return; }
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "SKIP: Xvfb nie wystartował: $(tail -1 "$work/xvfb.log")" >&2; exit 77; }
export DISPLAY=":$(head -1 "$work/display")"

bus=$(dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress 2>/dev/null || true)
[ -n "$bus" ] || { echo "SKIP: szyna AT-SPI (at-spi2-core) nie wystartowała." >&2; exit 77; }

# Orca's settings live in memory; Orca speaks Polish (its messages and role names) and, with no
# speech server to start, only writes what it would say.
export GSETTINGS_BACKEND=memory SPEECHD_CMD=/bin/false LANGUAGE=pl
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 LC_ALL=pl_PL.UTF-8
unset QT_STYLE_OVERRIDE QT_SCALE_FACTOR QT_ACCESSIBILITY
/usr/bin/python3 "$listener" "$program" "$work" "$@"
