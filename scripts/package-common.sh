# Sourced by the package scripts (check-package.sh, check-reproducible.sh, run-autopkgtest.sh) after
# `set -euo pipefail`: from the source tree's top, with fail and step named after the script, root
# required, apt waiting for other sessions' lock, the package's name and its build folder. (The
# version is read by each script once dpkg-dev is there: check-package.sh installs it first.)
# Usage: . "$(dirname "$0")/package-common.sh" "WHY ROOT IS NEEDED"
cd "$(dirname "$0")/.."
export DEBIAN_FRONTEND=noninteractive

fail() { echo "$(basename "$0" .sh): $*" >&2; exit 1; }
step() { echo "== $* (${SECONDS}s)"; }

[ "$(id -u)" -eq 0 ] || fail "uruchom jako root: $1"
package=kalkulator-objetosci
# Where check-package.sh builds the package, and the other two find it.
package_dir=/tmp/kalkulator-objetosci-package
# Other sessions may be installing packages at the same time: wait for their lock.
apt=(apt-get -o DPkg::Lock::Timeout=900)
