#!/usr/bin/env bash
# Runs the package's installed-program tests (debian/tests) with autopkgtest on this machine (the null
# testbed) against the package that scripts/check-package.sh built, then purges the package again.
# Needs root (autopkgtest installs the package and what its tests need).
# Usage: scripts/run-autopkgtest.sh [BUILD_DIR]   (default: check-package.sh's, /tmp/kalkulator-objetosci-package)
set -euo pipefail
. "$(dirname "$0")/package-common.sh" "pakiet jest instalowany i usuwany."
built=${1:-$package_dir}
deb="$built/${package}_$(dpkg-parsechangelog -S Version)_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "brak $deb: najpierw scripts/check-package.sh."
command -v autopkgtest >/dev/null || "${apt[@]}" install -y -qq --no-install-recommends autopkgtest >/dev/null \
    || fail "nie udało się zainstalować autopkgtest."

# The tests come from the tracked source alone, none of a build's folders; the package goes at the end.
work=$(mktemp -d)
cleanup() {
    "${apt[@]}" purge -y -qq "$package" >/dev/null 2>&1 || echo "run-autopkgtest: apt-get purge $package nie powiodło się." >&2
    rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/source"
git ls-files -z | tar --null -T - -cf - | tar -xf - -C "$work/source"

step "autopkgtest $(basename "$deb") <source> -- null"
code=0
autopkgtest --summary="$work/summary" --log-file="$built/autopkgtest.log" "$deb" "$work/source/" -- null >/dev/null 2>&1 || code=$?
if [ "$code" -ne 0 ]; then
    # The tests' own output and autopkgtest's account of what went wrong, its summary last.
    grep -E -v '^(Get|Hit|Ign|Reading|Building|Selecting|Preparing|Unpacking|Setting up|Processing)' \
        "$built/autopkgtest.log" | tail -n 120
else
    cat "$work/summary"
fi
[ "$code" -eq 0 ] || fail "autopkgtest kończy się kodem $code (2: pominięte, 4: nieudane, 12/16: pakiet lub środowisko; $built/autopkgtest.log)."
step "autopkgtest passed"
