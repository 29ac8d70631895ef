#!/usr/bin/env bash
# The Debian package as a user receives it: built by CPack from the install, its contents in
# place, lintian without errors, its dependencies satisfiable, and the commands running from an
# unpacked copy. Usage: check-package.sh BUILD VERSION
set -euo pipefail
build=$(cd "$1" && pwd)
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cd "$build"
cpack -G DEB -B "$work/package" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
deb="$work/package/tarnview_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { echo "no package at $deb"; cat "$work/cpack.log"; exit 1; }

fail=0
contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
for path in \
  ./usr/bin/tarnview ./usr/bin/tarnctl ./usr/bin/mkcard ./usr/bin/scout-find \
  ./usr/lib/tarnview/tarnview ./usr/lib/tarnview/tarnctl ./usr/lib/tarnview/libkinema.so \
  ./usr/lib/tarnview/plugin/avfile_brio/libavfile_brio.so ./usr/lib/tarnview/LOG.INI \
  ./usr/lib/tarnview/Language/English.ini ./usr/share/applications/tarnview.desktop \
  ./usr/share/icons/hicolor/scalable/apps/tarnview.svg ./usr/share/man/man1/tarnctl.1.gz \
  ./usr/share/man/man1/tarnview.1.gz ./usr/share/bash-completion/completions/tarnctl \
  ./usr/share/doc/tarnview/copyright; do
  if ! grep -qx -- "$path" <<<"$contents"; then
    echo "missing from the package: $path"
    fail=1
  fi
done
# Nothing lands straight in /usr or in /usr/lib.
if stray=$(grep -E '^\./usr/(lib/)?[^/]+$' <<<"$contents"); then
  echo "files straight in /usr or /usr/lib: $stray"
  fail=1
fi
depends=$(dpkg-deb --field "$deb" Depends)
echo "Depends: $depends"
for needed in libc6 libqt6widgets6 libavcodec59 qt6-qpa-plugins; do
  grep -q "$needed" <<<"$depends" || { echo "Depends lacks $needed"; fail=1; }
done

lintian --fail-on error "$deb" || { echo "lintian found errors"; fail=1; }
# Whether the packages it depends on exist here (a Debian 12 system): apt resolves, nothing
# is installed.
apt-get install --simulate --no-install-recommends "$deb" >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log"; echo "apt cannot install the package"; fail=1; }

# Unpacked anywhere, the commands find their libraries, plug-in and data through the links.
root="$work/root"
dpkg-deb -x "$deb" "$root"
got=$("$root/usr/bin/tarnctl" --version)
[ "$got" = "tarnctl (Tarnview) $version" ] || { echo "tarnctl --version: $got"; fail=1; }
"$root/usr/bin/mkcard" --quiet "$work/card"
listed=$("$root/usr/bin/tarnctl" list "$work/card" | grep -c '  normal  ' || true)
[ "$listed" -gt 0 ] || { echo "the unpacked tarnctl lists no recordings"; fail=1; }
zcat "$root/usr/share/man/man1/tarnctl.1.gz" | grep -q '^\.SS snapshot' ||
  { echo "tarnctl's manual page lacks its commands"; fail=1; }
# Completion offers each command's own options, asked of the unpacked tarnctl.
offered=$(bash -c 'source "$1/usr/share/bash-completion/completions/tarnctl"
  COMP_WORDS=("$1/usr/bin/tarnctl" snapshot --); COMP_CWORD=2; _tarnctl; echo "${COMPREPLY[*]}"' \
  _ "$root")
grep -q -- '--at' <<<"$offered" || { echo "completion of snapshot options: $offered"; fail=1; }

[ "$fail" -eq 0 ] && echo "package $(basename "$deb") checked"
exit "$fail"
