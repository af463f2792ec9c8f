#!/bin/bash
# The installed game: `cmake --install` into a scratch prefix, moved elsewhere afterwards (a
# relocated prefix), passes the desktop-entry and AppStream validators, and renders its first
# screen from the content under share/hexaya, not from the source tree. With MODE=package the
# same checks run on the tree unpacked from the Debian package `cpack` builds.
#   install_test.sh BUILD_DIR [install|package]
set -euo pipefail
build=$(cd "$1" && pwd)
mode=${2:-install}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

if [ "$mode" = package ]; then
  (cd "$build" && cpack -G DEB -B "$scratch/pkg" >"$scratch/cpack.log" 2>&1) ||
    { cat "$scratch/cpack.log"; fail "cpack could not build the package"; }
  deb=$(ls "$scratch"/pkg/hexaya_*.deb)
  info=$(dpkg-deb --info "$deb")
  for dep in fonts-hosny-amiri fonts-lemonada libsdl2-2.0 libsdl2-image libsdl2-mixer libcurl4 libsqlite3 libharfbuzz; do
    grep -q "Depends:.*$dep" <<<"$info" || fail "package does not depend on $dep"
  done
  # Nothing outside /usr: removing the package leaves only the player's own files.
  if dpkg-deb --contents "$deb" | awk '{print $6}' | grep -v '^\./$' | grep -v '^\./usr/'; then
    fail "package installs files outside /usr"
  fi
  dpkg-deb -x "$deb" "$scratch/root"
  prefix="$scratch/root/usr"
else
  cmake --install "$build" --prefix "$scratch/first" >"$scratch/install.log" 2>&1 ||
    { cat "$scratch/install.log"; fail "cmake --install failed"; }
  mv "$scratch/first" "$scratch/moved"
  prefix="$scratch/moved"
fi

app_id=org.hexaya.Hexaya
desktop="$prefix/share/applications/$app_id.desktop"
[ -x "$prefix/bin/hexaya" ] || fail "no executable in bin/"
[ -f "$prefix/share/hexaya/quran/quran_index" ] || fail "no content in share/hexaya"
[ -f "$prefix/share/icons/hicolor/scalable/apps/$app_id.svg" ] || fail "no scalable icon"
for size in 48 64 128 256 512; do
  [ -f "$prefix/share/icons/hicolor/${size}x${size}/apps/$app_id.png" ] || fail "no ${size}px icon"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" | grep -v ': hint: ' && fail "desktop entry is not valid" || true
else
  echo "desktop-file-validate missing; desktop entry not validated"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$prefix/share/metainfo/$app_id.metainfo.xml" ||
    fail "metainfo is not valid"
else
  echo "appstreamcli missing; metainfo not validated"
fi

# The desktop entry's Exec line, run from the prefix's bin/ as the menu would find it on PATH.
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
[ "$exec_line" = hexaya ] || fail "unexpected Exec line: $exec_line"
log="$scratch/run.log"
PATH="$prefix/bin:$PATH" HEXAYA_ASSETS="" $exec_line --screenshot "$scratch/first.png" \
  --data-dir "$scratch/data" >"$log" 2>&1 || { cat "$log"; fail "installed game did not start"; }
grep -q "content in $(cd "$prefix/share/hexaya" && pwd -P)" "$log" ||
  { cat "$log"; fail "installed game did not read its content from share/hexaya"; }
[ -s "$scratch/first.png" ] || fail "no screenshot written"
echo "installed game ($mode) passes"
