#!/usr/bin/env bash
# Builds the Debian package the way Debian builds it, checks it with lintian, installs it with apt,
# tries the installed program, menu entry, software-centre entry and manual page, then purges it
# and checks that none of its files remain. Needs root (it installs and removes packages).
# Usage: scripts/check-package.sh [OUTPUT_DIR]   (default: /tmp/kalkulator-objetosci-package)
set -euo pipefail
. "$(dirname "$0")/package-common.sh" "pakiet jest instalowany i usuwany."
app_id=pl.zelvano.KalkulatorObjetosci
out=${1:-$package_dir}

step "Packaging tools and build dependencies"
"${apt[@]}" update -qq >/dev/null || fail "apt-get update nie powiodło się."
"${apt[@]}" install -y -qq --no-install-recommends build-essential dpkg-dev debhelper lintian \
    desktop-file-utils appstream man-db locales >/dev/null || fail "nie udało się zainstalować narzędzi."
"${apt[@]}" build-dep -y -qq ./ >/dev/null || fail "apt-get build-dep ./ nie powiodło się."
# The installed program is tried in Polish number format.
locale -a | grep -qix 'pl_PL.utf8' || localedef -i pl_PL -f UTF-8 pl_PL.UTF-8 \
    || fail "nie udało się utworzyć locale pl_PL.UTF-8."

# A package left by an earlier run that stopped half-way goes first.
if dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null | grep -qv '^not-installed$'; then
    "${apt[@]}" purge -y -qq "$package" >/dev/null
fi

version=$(dpkg-parsechangelog -S Version)
upstream_version=${version#*:}
upstream_version=${upstream_version%-*}
arch=$(dpkg --print-architecture)
# Built from the tracked files in a folder of its own, always the same one, so that compiler
# caches see the same paths from run to run; dpkg-buildpackage writes its results beside it.
# scripts/check-reproducible.sh builds again with no cache: an object the cache got wrong shows there.
src="$out/$package-$version"
# A fresh mkdir, not mkdir -p: a link planted under this name in /tmp is refused, not followed.
rm -rf "$out" && mkdir -p "$(dirname "$out")" && mkdir "$out" && mkdir "$src" \
    || fail "nie można utworzyć nowego folderu $out."
git ls-files -z | tar --null -T - -cf - | tar -xf - -C "$src"

step "dpkg-buildpackage -b -us -uc"
(cd "$src" && DEB_BUILD_OPTIONS="parallel=$(nproc) ${DEB_BUILD_OPTIONS:-}" dpkg-buildpackage -b -us -uc) \
    >"$out/build.log" 2>&1 || { tail -n 60 "$out/build.log"; fail "budowanie pakietu nie powiodło się ($out/build.log)."; }
grep -E '^Not run in the package build|tests passed|tests failed' "$out/build.log" || true
deb="$out/${package}_${version}_${arch}.deb"
changes="$out/${package}_${version}_${arch}.changes"
[ -f "$deb" ] || fail "brak pliku $deb."

step "lintian"
lintian --fail-on error,warning "$changes" || fail "lintian zgłasza błędy lub ostrzeżenia."
echo "Package: $(basename "$deb"), $(du -k "$deb" | cut -f1) KiB, installed $(dpkg-deb -f "$deb" Installed-Size) KiB"

step "apt-get install"
"${apt[@]}" install -y -qq "$deb" >/dev/null || fail "apt-get install nie powiodło się."
files=$(dpkg-query -L "$package")
! grep -q '^/usr/local' <<<"$files" || fail "pakiet instaluje coś w /usr/local."

step "The installed program"
result=$(LC_ALL=pl_PL.UTF-8 /usr/bin/kalkulator-objetosci 10 imp_gal l)
[ "$result" = "45,4609" ] || fail "10 imp_gal l daje \"$result\", a powinno 45,4609."
shown=$(/usr/bin/kalkulator-objetosci --version)
[ "$shown" = "kalkulator-objetosci $upstream_version" ] || fail "--version wypisuje \"$shown\"."
desktop-file-validate "/usr/share/applications/$app_id.desktop" || fail "plik .desktop jest niepoprawny."
report=$(appstreamcli validate --no-net "/usr/share/metainfo/$app_id.metainfo.xml" 2>&1) \
    || { echo "$report"; fail "metadane AppStream są niepoprawne."; }
! grep -qE '^[EW]: ' <<<"$report" || { echo "$report"; fail "appstreamcli zgłasza błędy lub ostrzeżenia."; }
page=$(man -w kalkulator-objetosci) || fail "man nie znajduje strony kalkulator-objetosci(1)."
warnings=$(MANWIDTH=80 MANROFFOPT=-ww man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || { echo "$warnings"; fail "strona podręcznika daje ostrzeżenia."; }
[ -f "/usr/share/bash-completion/completions/$package" ] || fail "brak dopełniania bash."
echo "10 imp_gal l = $result; $shown; menu entry, metainfo and $page valid"

step "apt-get purge"
"${apt[@]}" purge -y -qq "$package" >/dev/null || fail "apt-get purge nie powiodło się."
left=()
while IFS= read -r path; do
    [ -n "$path" ] && [ "$path" != /. ] && { [ -e "$path" ] || [ -L "$path" ]; } || continue
    # A folder that other packages share (/usr/share/man/man1 and so on) stays.
    [ -d "$path" ] && [ ! -L "$path" ] && dpkg-query -S "$path" >/dev/null 2>&1 && continue
    left+=("$path")
done <<<"$files"
[ ${#left[@]} -eq 0 ] || fail "po usunięciu zostały: ${left[*]}"
step "Package checked"
