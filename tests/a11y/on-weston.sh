#!/usr/bin/env bash
# Runs a command on a Wayland display of its own: a headless Weston (pixman renderer, screenshots
# allowed) with its socket in a runtime folder of its own, the Qt programs on the wayland platform.
# Usage: on-weston.sh COMMAND [ARG...]; exits with the command's code, or 77 (skipped) when Weston or
# Qt's Wayland platform (qt6-wayland) is missing or Weston does not start.
set -euo pipefail

command -v weston >/dev/null || { echo "SKIP: brak programu weston (pakiet weston)." >&2; exit 77; }
plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null || true)
[ -n "$plugins" ] && [ -e "$plugins/platforms/libqwayland-generic.so" ] \
    || { echo "SKIP: brak platformy Wayland dla Qt (pakiet qt6-wayland)." >&2; exit 77; }

runtime=$(mktemp -d)
chmod 700 "$runtime"
socket="kalk-weston-$$"
weston_pid=
cleanup() {
    [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null && wait "$weston_pid" 2>/dev/null
    rm -rf "$runtime"
}
trap cleanup EXIT

XDG_RUNTIME_DIR="$runtime" weston --backend=headless-backend.so --use-pixman --width=1280 --height=1024 \
    --socket="$socket" --no-config --debug --idle-time=0 --log="$runtime/weston.log" >/dev/null 2>&1 &
weston_pid=$!
for _ in $(seq 100); do [ -S "$runtime/$socket" ] && break; sleep 0.1; done
[ -S "$runtime/$socket" ] || { echo "SKIP: Weston nie wystartował: $(tail -1 "$runtime/weston.log")" >&2; exit 77; }

export XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland
unset DISPLAY
# Headless Weston has no keyboard; Qt 6.4's Wayland text input then dereferences a missing seat
# device when a window is made active, so the tests use the plain compose input context.
export QT_IM_MODULE=compose
# Under AddressSanitizer: Qt's Wayland libraries keep frame pointers out, and the leak checker
# needs whole stacks to see that what stays at exit is Qt's own (tests/lsan.supp).
[ -z "${ASAN_OPTIONS:-}" ] || export ASAN_OPTIONS="$ASAN_OPTIONS:fast_unwind_on_malloc=0"
"$@"
