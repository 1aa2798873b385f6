#!/usr/bin/env bash
# The installed files and the Debian package as the desktop and Debian's
# tools judge them: the desktop entry, the AppStream metadata, the manual
# page, the icon sizes, and the .deb built by cpack (its files, its
# dependencies, lintian without errors).
#
#   tests/packaging/check.sh [BUILD_DIR]      (default build)
set -euo pipefail
BUILD=$(cd "${1:-build}" && pwd)
cd "$(dirname "$0")/../.."
OUT=$BUILD/package
STEP=setup

fail() {
  echo "packaging: FAILED at '$STEP': $*" >&2
  exit 1
}
step() {
  STEP=$1
  echo "packaging: $STEP"
}

step "desktop entry"
desktop-file-validate packaging/orvale.desktop || fail "desktop-file-validate refuses packaging/orvale.desktop"

step "AppStream metadata"
appstreamcli validate --no-net --pedantic packaging/org.example.orvale.metainfo.xml ||
  fail "appstreamcli refuses the metainfo file"
for shot in $(sed -n 's|.*<image>.*/screenshots/\(.*\)</image>.*|\1|p' packaging/org.example.orvale.metainfo.xml); do
  [ -f "docs/screenshots/$shot" ] || fail "the metainfo names screenshot $shot, which docs/screenshots/ lacks"
done

step "manual page"
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l docs/orvale.1 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man reports: $warnings"

step "icon: the generator's output is what is checked in"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -r tools "$scratch/"
mkdir -p "$scratch/resources"
python3 "$scratch/tools/make_icon.py"
diff -r "$scratch/resources/icons" resources/icons >/dev/null ||
  fail "resources/icons differs from what tools/make_icon.py writes: run it and commit the result"

step "Debian package"
rm -rf "$OUT"
cpack --config "$BUILD/CPackConfig.cmake" -G DEB -B "$OUT" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; fail "cpack -G DEB failed"; }
deb=$(ls "$OUT"/orvale_*.deb)
contents=$(dpkg-deb -c "$deb")
for path in usr/bin/orvale usr/share/orvale/Orvale.html usr/share/orvale/Orvale_de.html usr/share/orvale/Orvale.css \
  usr/share/applications/orvale.desktop \
  usr/share/metainfo/org.example.orvale.metainfo.xml usr/share/icons/hicolor/scalable/apps/orvale.svg \
  usr/share/icons/hicolor/16x16/apps/orvale.png usr/share/icons/hicolor/256x256/apps/orvale.png \
  usr/share/man/man1/orvale.1.gz usr/share/doc/orvale/copyright usr/share/doc/orvale/changelog.Debian.gz; do
  [[ $contents == *"./$path"* ]] || fail "the package lacks /$path"
done
# The program and its modules look for modules in their own places only:
# nothing of the folder they were built in is left in them.
step "no build folder in the installed program"
unpacked=$scratch/unpacked
dpkg-deb -x "$deb" "$unpacked"
for binary in "$unpacked"/usr/bin/orvale "$unpacked"/usr/lib/orvale/modules/*; do
  ! grep -qaF "$BUILD" "$binary" || fail "$(basename "$binary") names the build folder $BUILD"
done
STEP="Debian package"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libqt6multimedia6 libqt6dbus6 libc6; do
  [[ $depends == *"$lib "* || $depends == *"$lib," || $depends == *"$lib" ]] || fail "Depends lacks $lib: $depends"
done
# The Digital font is inside the program: no font package at run time.
[[ $depends != *fonts-dseg* ]] || fail "Depends names fonts-dseg, which only the build needs"

step "lintian"
# Warnings may stay (the README says which and why); errors fail.
status=0
report=$(lintian --fail-on error "$deb" 2>&1) || status=$?
grep -v '^running with root' <<<"$report" || true
((status == 0)) || fail "lintian reports errors"
echo "packaging: passed; $(basename "$deb") in $OUT"
