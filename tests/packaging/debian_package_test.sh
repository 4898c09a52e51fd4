#!/usr/bin/env bash
# The Debian package, built from this tree with dpkg-buildpackage, installs, runs and is removed
# again in a clean minimal Debian made with debootstrap. It needs root, debootstrap, the
# packaging tools and the Debian mirror that apt uses; without one of them it says which and
# skips. VELA_PACKAGE_TEST=0 skips it too.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
skip() { echo "debian package test: skipped: $*"; exit 0; }

[ "${VELA_PACKAGE_TEST:-1}" != 0 ] || skip "VELA_PACKAGE_TEST=0"
[ "$(id -u)" -eq 0 ] || skip "it needs root (debootstrap and chroot)"
for tool in debootstrap dpkg-buildpackage dh chroot; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed (scripts/setup installs it)"
done
# The mirror and suite apt itself uses.
suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
mirror=$(sed -n 's/^URIs: *\([^ ]*\).*/\1/p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n 1)
[ -n "$mirror" ] || mirror=$(awk '$1 == "deb" && $2 !~ /^\[/ {print $2; exit}' /etc/apt/sources.list 2>/dev/null || true)
[ -n "$suite" ] && [ -n "$mirror" ] || skip "apt's configuration names no Debian mirror and suite"
curl -fsI --max-time 20 "$mirror/dists/$suite/Release" >/dev/null 2>&1 ||
  skip "the mirror $mirror cannot be reached"

work=$(mktemp -d /tmp/vela-package-XXXXXX)
chroot_root="$work/debian"
cleanup() {
  umount "$chroot_root/proc" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

echo "debian package test: building the package"
mkdir -p "$work/vela"
(cd "$root" && git ls-files -z | xargs -0 cp --parents -t "$work/vela")
(cd "$work/vela" && DEB_BUILD_OPTIONS="parallel=$(nproc)" dpkg-buildpackage -us -uc -b >"$work/build.log" 2>&1) ||
  { tail -n 40 "$work/build.log"; echo "debian package test: FAILED: dpkg-buildpackage"; exit 1; }
deb=$(ls "$work"/vela_*_*.deb)

echo "debian package test: making a minimal $suite with debootstrap"
debootstrap --variant=minbase "$suite" "$chroot_root" "$mirror" >"$work/debootstrap.log" 2>&1 ||
  { tail -n 20 "$work/debootstrap.log"; echo "debian package test: FAILED: debootstrap"; exit 1; }
cp /etc/resolv.conf "$chroot_root/etc/resolv.conf"
mount -t proc proc "$chroot_root/proc"
cp "$deb" "$chroot_root/tmp/vela.deb"
in_debian() { chroot "$chroot_root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root DEBIAN_FRONTEND=noninteractive "$@"; }

echo "debian package test: installing, running and removing $(basename "$deb")"
in_debian apt-get update -qq
in_debian apt-get install -y -qq --no-install-recommends /tmp/vela.deb >"$work/install.log" 2>&1 ||
  { tail -n 20 "$work/install.log"; echo "debian package test: FAILED: installing"; exit 1; }
version=$(in_debian vela --version)
[ "$version" = "vela $(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)" ] ||
  { echo "debian package test: FAILED: vela --version said '$version'"; exit 1; }
in_debian vela --headless --virtual-clock --run-ms 200 /usr/share/vela/demo >/dev/null 2>&1 ||
  { echo "debian package test: FAILED: the installed demo did not play"; exit 1; }
in_debian vela-tool game check /usr/share/vela/demo >/dev/null ||
  { echo "debian package test: FAILED: vela-tool game check of the installed demo"; exit 1; }
in_debian apt-get remove --purge -y -qq vela >/dev/null 2>&1
if [ -e "$chroot_root/usr/bin/vela" ] || in_debian dpkg -s vela >/dev/null 2>&1; then
  echo "debian package test: FAILED: vela is still installed after its removal"; exit 1
fi
echo "debian package test: passed ($version installed, run and removed in a clean $suite)"
