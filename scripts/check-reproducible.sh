#!/usr/bin/env bash
# Builds the Debian package a second time, without its tests and without a compiler cache, in another
# folder of another depth, with another umask, time zone and locale, and fails unless the package and
# its -dbgsym come out byte for byte as scripts/check-package.sh built them; diffoscope then shows
# what differs. Needs root (it installs packages).
# Usage: scripts/check-reproducible.sh [FIRST_BUILD_DIR]   (default: check-package.sh's, /tmp/kalkulator-objetosci-package)
set -euo pipefail
. "$(dirname "$0")/package-common.sh" "brakujące pakiety są instalowane."
first=${1:-$package_dir}
version=$(dpkg-parsechangelog -S Version)
arch=$(dpkg --print-architecture)
debs=("${package}_${version}_${arch}.deb" "${package}-dbgsym_${version}_${arch}.deb")
for deb in "${debs[@]}"; do
    [ -f "$first/$deb" ] || fail "brak $first/$deb: najpierw scripts/check-package.sh."
done

# Whatever the first build had, this one has something else.
[ "$(umask)" = 0002 ] && mask=0022 || mask=0002
[ "${TZ:-}" = Pacific/Kiritimati ] && zone=America/Adak || zone=Pacific/Kiritimati
case "${LC_ALL:-${LANG:-C}}" in pl_PL*) language=C.UTF-8 ;; *) language=pl_PL.UTF-8 ;; esac
locale -a | grep -qix 'pl_PL.utf8' || localedef -i pl_PL -f UTF-8 pl_PL.UTF-8 \
    || fail "nie udało się utworzyć locale pl_PL.UTF-8."

command -v disorderfs >/dev/null || "${apt[@]}" install -y -qq --no-install-recommends disorderfs >/dev/null \
    || fail "nie udało się zainstalować disorderfs."

# A folder of its own, deeper than the first and under another name; kept only when the builds differ.
work=$(mktemp -d)
keep=no
second="$work/a/deeper/build/path"
src="$second/source-tree"
mkdir -p "$second/files" "$src"
cleanup() {
    mountpoint -q "$src" && fusermount -u "$src"
    [ "$keep" = yes ] || rm -rf "$work"
}
trap cleanup EXIT
git ls-files -z | tar --null -T - -cf - | tar -xf - -C "$second/files"
# Where FUSE works the build sees every folder's entries shuffled (a list left unsorted then differs).
if disorderfs -q --shuffle-dirents=yes "$second/files" "$src" 2>/dev/null; then
    order="file order shuffled by disorderfs"
else
    rmdir "$src" && mv "$second/files" "$src"
    order="file order NOT varied (no FUSE here)"
fi

step "dpkg-buildpackage -b (nocheck) in $src: umask $mask, TZ=$zone, LC_ALL=$language, $order, no ccache"
(cd "$src" && umask "$mask" && export TZ="$zone" LC_ALL="$language" LANG="$language" CCACHE_DISABLE=1 \
    DEB_BUILD_OPTIONS="nocheck parallel=$(nproc)" && dpkg-buildpackage -b -us -uc -Pnocheck) \
    >"$work/build.log" 2>&1 \
    || { keep=yes; tail -n 60 "$work/build.log"; fail "drugie budowanie nie powiodło się ($work/build.log)."; }

step "Comparing with $first"
differ=()
for deb in "${debs[@]}"; do
    [ -f "$second/$deb" ] || fail "drugie budowanie nie dało pliku $deb."
    sha256sum "$first/$deb" "$second/$deb"
    cmp -s "$first/$deb" "$second/$deb" || differ+=("$deb")
done
if [ ${#differ[@]} -gt 0 ]; then
    keep=yes
    command -v diffoscope >/dev/null \
        || "${apt[@]}" install -y -qq --no-install-recommends diffoscope-minimal >/dev/null \
        || fail "pakiety się różnią (${differ[*]}), a diffoscope nie daje się zainstalować."
    for deb in "${differ[@]}"; do
        report="$work/${deb%.deb}.diffoscope.txt"
        diffoscope --no-progress --exclude-directory-metadata=yes --text "$report" \
            "$first/$deb" "$second/$deb" >/dev/null 2>&1 || true
        echo "--- $deb differs in (diffoscope; the whole report: $report):"
        sed -n -E 's/^(│ )+├── (\.\/.*)$/  \2/p' "$report" | awk '!seen[$0]++'
        head -n 60 "$report"
    done
    fail "pakiety różnią się od pierwszego budowania: ${differ[*]} (drugie: $work)."
fi
step "Reproducible: both packages are byte for byte the same"
