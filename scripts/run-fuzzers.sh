#!/usr/bin/env bash
# Runs every libFuzzer target in the given folder from its seed corpus, each until SECONDS have
# passed or RUNS inputs were tried, whichever comes first; any crash fails. Prints each target's
# figures: executions, inputs a second, coverage, corpus.
# Usage: scripts/run-fuzzers.sh BIN_DIR SECONDS [RUNS]
#   CI:        scripts/run-fuzzers.sh build-fuzz/bin 30
#   long run:  scripts/run-fuzzers.sh build-fuzz/bin 3600 10000000   (on an otherwise idle core)
set -euo pipefail
[ $# -ge 2 ] || { echo "Użycie: $0 BIN_DIR SECONDS [RUNS]" >&2; exit 2; }
bin=$1; seconds=$2; runs=${3:--1}
seeds_root="$(cd "$(dirname "$0")/.." && pwd)/fuzz/corpus"
shopt -s nullglob
targets=("$bin"/fuzz_*)
[ ${#targets[@]} -gt 0 ] || { echo "Brak celów fuzzingu w $bin." >&2; exit 1; }
for t in "${targets[@]}"; do
    name=$(basename "$t")
    corpus=$(mktemp -d)
    seeds="$seeds_root/${name#fuzz_}"
    [ -d "$seeds" ] && cp -r "$seeds"/. "$corpus"/
    # Inputs stay small, so that every target tries thousands a second; module files need a
    # little more room than one page to hold a whole small library.
    case $name in
        fuzz_modulefile) max_len=16384 ;;
        *) max_len=4096 ;;
    esac
    echo "-- $name (${seconds}s$([ "$runs" -ge 0 ] && echo " or $runs runs"), inputs up to $max_len bytes)"
    log=$(mktemp)
    # An input slower than 10 s fails the run: the renderer's documents of repeated classes and of
    # one long word took about a minute each when their layout was quadratic (tests/libs/data).
    if ! (cd "$bin" && "./$name" -max_total_time="$seconds" -runs="$runs" -max_len="$max_len" -timeout=10 \
            -rss_limit_mb=4096 -print_final_stats=1 "$corpus" >"$log" 2>&1); then
        tail -n 40 "$log"
        rm -rf "$corpus" "$log"
        echo "$name: fuzzing znalazł błąd; wejście, które go wywołuje, jest w $bin (crash-*, timeout-*, oom-*)." >&2
        exit 1
    fi
    grep -E "^#[0-9]+[[:space:]]+DONE|^stat::" "$log"
    rm -rf "$corpus" "$log"
done
