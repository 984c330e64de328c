#!/usr/bin/env bash
# Start-up of the calculator's main window next to a bare Qt Widgets program with the same kinds of
# widgets: the time until the window is mapped and the peak resident memory (VmHWM) by then, median
# of RUNS whole-process runs each, taken in turn on one X server. Usage: bench/startup/startup.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${1:-7}
bin=build/bin
for program in kalkulator-objetosci bench_barewidgets bench_mapwatch; do
    [[ -x $bin/$program ]] || { echo "Brak $bin/$program: najpierw cmake --build --preset default." >&2; exit 1; }
done

# An X server of our own, so that no window manager or other client takes part; it picks a free
# display number and tells it.
calc=$(mktemp) bare=$(mktemp) number=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$number" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -f "$calc" "$bare" "$number"' EXIT
for _ in $(seq 100); do [[ -s $number ]] && break; sleep 0.1; done
[[ -s $number ]] || { echo "Xvfb nie wystartował." >&2; exit 1; }
export DISPLAY=":$(head -1 "$number")" QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# One unmeasured run of each fills the file caches.
"$bin/bench_mapwatch" "$bin/kalkulator-objetosci" >/dev/null
"$bin/bench_mapwatch" "$bin/bench_barewidgets" >/dev/null
for _ in $(seq "$runs"); do
    "$bin/bench_mapwatch" "$bin/kalkulator-objetosci" >>"$calc"
    "$bin/bench_mapwatch" "$bin/bench_barewidgets" >>"$bare"
done

calc_ms=$(cut -d' ' -f1 "$calc" | median); bare_ms=$(cut -d' ' -f1 "$bare" | median)
calc_kib=$(cut -d' ' -f2 "$calc" | median); bare_kib=$(cut -d' ' -f2 "$bare" | median)
printf 'main window mapped     calculator %7.1f ms   bare widgets %7.1f ms   ratio %.2f\n' \
    "$calc_ms" "$bare_ms" "$(awk -v a="$calc_ms" -v b="$bare_ms" 'BEGIN { print a / b }')"
printf 'peak RSS (VmHWM)       calculator %7.1f MiB  bare widgets %7.1f MiB  difference %.1f MiB\n' \
    "$(awk -v k="$calc_kib" 'BEGIN { print k / 1024 }')" "$(awk -v k="$bare_kib" 'BEGIN { print k / 1024 }')" \
    "$(awk -v a="$calc_kib" -v b="$bare_kib" 'BEGIN { print (a - b) / 1024 }')"
