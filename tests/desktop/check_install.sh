#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop finds there: the program
# and its page screenshot helper beside it, its modules in its library folder, a desktop entry
# that desktop-file-validate accepts and whose Exec and Icon resolve, the icons at every hicolor
# size, and the board file type.
# Usage: check_install.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d "${TMPDIR:-/tmp}/tessarine-install.XXXXXX")
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
entry=$prefix/share/applications/app.tessarine.Tessarine.desktop
[ -x "$prefix/bin/tessarine" ] || fail "no program in bin"
[ -x "$prefix/bin/tessarine-page-snapshot" ] || fail "no page screenshot helper beside the program"
# The program looks for its modules in the library folder's "tessarine" beside bin.
libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$build/CMakeCache.txt")
[ -f "$prefix/${libdir:-lib}/tessarine/tessarine-pdf.so" ] ||
  fail "no PDF module where the program looks"
[ -f "$entry" ] || fail "no desktop entry"
desktop-file-validate "$entry" || fail "desktop-file-validate rejected the entry"
grep -qx 'Exec=tessarine %U' "$entry" || fail "Exec does not take the opened files"
grep -qx 'StartupNotify=true' "$entry" || fail "no startup notification"
icon=$(sed -n 's/^Icon=//p' "$entry")
for size in 16 24 32 48 64 128 256; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/$icon.png
  [ -f "$png" ] || fail "no ${size}x${size} icon"
  file "$png" | grep -q "PNG image data, $size x $size" || fail "$png is not $size x $size"
done
xml=$prefix/share/mime/packages/app.tessarine.Tessarine.xml
[ -f "$xml" ] || fail "no board file type"
grep -q 'application/x-tessarine-board' "$entry" || fail "the entry does not open board files"
echo "install: 1 passed, 0 failed"
