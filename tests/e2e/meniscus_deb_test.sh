#!/bin/sh
# The installed form of the X11 program: `cmake --install` puts it where Debian keeps
# XScreenSaver's hacks, and `cpack -G DEB` makes meniscus_2.1_amd64.deb holding it, its settings
# description, its manual page, its menu entry, the copyright file and the changelog, depending on
# the libraries it links (GLX, not the tests' OSMesa); lintian finds no error and no warning in
# it, and the program taken out of the package runs. Where the Wayland program is built, it is in
# /usr/bin and in the package too. Nothing is installed on the machine.
# Usage: meniscus_deb_test.sh NATIVE_BUILD_DIR WORK_DIR
set -u
build=$1
work=$2
failed=0
fail() {
  echo "FAILED: $*"
  failed=1
}

rm -rf "$work"
mkdir -p "$work"

grep -q '^CMAKE_INSTALL_PREFIX:PATH=/usr$' "$build/CMakeCache.txt" ||
  fail "the install prefix is not /usr"
DESTDIR="$work/staged" cmake --install "$build" >"$work/install.log" 2>&1 ||
  fail "cmake --install: $(cat "$work/install.log")"
[ -x "$work/staged/usr/libexec/xscreensaver/meniscus" ] ||
  fail "cmake --install put no program in /usr/libexec/xscreensaver/"
[ -f "$work/staged/usr/share/xscreensaver/config/meniscus.xml" ] ||
  fail "cmake --install put no meniscus.xml in /usr/share/xscreensaver/config/"

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package") \
  >"$work/cpack.log" 2>&1 || fail "cpack: $(tail -n 20 "$work/cpack.log")"
deb="$work/package/meniscus_2.1_amd64.deb"
if [ ! -f "$deb" ]; then
  fail "no $deb"
  ls "$work/package"
  exit 1
fi

dpkg-deb -c "$deb" >"$work/contents" || fail "dpkg-deb -c"
files=$(grep -v '^d' "$work/contents" | awk '{print $NF}' | sort | tr '\n' ' ')
wayland=""
[ -x "$build/src/program/meniscus-wayland" ] && wayland="./usr/bin/meniscus-wayland "
wayland_man=""
[ -n "$wayland" ] && wayland_man="./usr/share/man/man6/meniscus-wayland.6.gz "
expected="$wayland./usr/libexec/xscreensaver/meniscus ./usr/share/applications/screensavers/meniscus.desktop ./usr/share/doc/meniscus/changelog.gz ./usr/share/doc/meniscus/copyright $wayland_man./usr/share/man/man6/meniscus.6.gz ./usr/share/xscreensaver/config/meniscus.xml "
[ "$files" = "$expected" ] || fail "the package holds: $files"
grep -q '^-rwxr-xr-x .* ./usr/libexec/xscreensaver/meniscus$' "$work/contents" ||
  fail "the program is not executable: $(grep meniscus "$work/contents")"

[ "$(dpkg-deb -f "$deb" Package)" = "meniscus" ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "2.1" ] || fail "version $(dpkg-deb -f "$deb" Version)"
[ "$(dpkg-deb -f "$deb" Architecture)" = "amd64" ] || fail "architecture"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# GLX and OpenGL through the vendor-neutral dispatch: libglx0 and libopengl0.
for library in libc6 'libstdc\+\+6' libglx0 libopengl0 libglu1-mesa libx11-6 libpng16-16 \
  libjpeg62-turbo zlib1g; do
  echo "$depends" | grep -Eq "(^|, )$library( |,|$)" || fail "Depends lacks $library"
done
echo "$depends" | grep -q osmesa && fail "Depends names OSMesa, which only the tests use"
dpkg-deb -f "$deb" Recommends | grep -q xscreensaver || fail "Recommends lacks xscreensaver"
if [ -n "$wayland" ]; then
  for library in libwayland-client0 libwayland-egl1 libegl1; do
    echo "$depends" | grep -Eq "(^|, )$library( |,|$)" || fail "Depends lacks $library"
  done
fi

# The summary is the first line only, and the text is as written.
description=$(dpkg-deb -f "$deb" Description)
[ "$(echo "$description" | grep -c 'screen saver for XScreenSaver')" -eq 1 ] ||
  fail "the summary line is repeated: $description"
echo "$description" | grep -q '[;"]meniscus' && fail "the description is garbled: $description"

# Debian's own checker: no error, no warning (lintian warns of running as root on its error
# output only).
lintian --fail-on error,warning "$deb" >"$work/lintian" 2>"$work/lintian-errors" ||
  fail "lintian: $(cat "$work/lintian" "$work/lintian-errors")"
grep -E '^(E|W): ' "$work/lintian" && fail "lintian reports errors or warnings"

dpkg-deb -x "$deb" "$work/extracted" || fail "dpkg-deb -x"
# Stripped, and hardened as dpkg-buildflags asks: checked buffer functions, bound at start-up.
elf="$work/extracted/usr/libexec/xscreensaver/meniscus"
readelf -S "$elf" | grep -q '\.symtab' && fail "the program is not stripped"
readelf -d "$elf" | grep -q 'BIND_NOW' || fail "the program is not linked with -z now"
readelf -l "$elf" | grep -q 'GNU_RELRO' || fail "the program has no read-only relocations"
readelf -W --dyn-syms "$elf" | grep -q '__[a-z]*_chk' || fail "no fortified functions in the program"
# The settings program's "Documentation..." button runs man meniscus.
MANPATH="$work/extracted/usr/share/man" man -P cat meniscus >"$work/man" 2>&1 ||
  fail "man meniscus: $(cat "$work/man")"
grep -q 'grabDesktopImages' "$work/man" || fail "the manual page says nothing of the setting"
grep -q '^Exec=/usr/libexec/xscreensaver/meniscus --root$' \
  "$work/extracted/usr/share/applications/screensavers/meniscus.desktop" ||
  fail "the menu entry does not start the hack on the root window"
program="$work/extracted/usr/libexec/xscreensaver/meniscus"
"$program" --sysinfo >"$work/sysinfo" 2>&1 || fail "the extracted program: $(cat "$work/sysinfo")"
grep -q '^GL_RENDERER: ' "$work/sysinfo" || fail "no GL_RENDERER line: $(cat "$work/sysinfo")"
if [ -n "${DISPLAY:-}" ]; then
  grep -q '^GL_RENDERER: .*llvmpipe' "$work/sysinfo" || fail "GLX not used: $(cat "$work/sysinfo")"
fi
if [ -n "$wayland" ]; then
  zcat "$work/extracted/usr/share/man/man6/meniscus-wayland.6.gz" | grep -q '^\.TH MENISCUS-WAYLAND 6' ||
    fail "the Wayland program's manual page is not a section 6 page"
  "$work/extracted/usr/bin/meniscus-wayland" --help >"$work/wayland-help" 2>&1 ||
    fail "the extracted Wayland program: $(cat "$work/wayland-help")"
fi

[ "$failed" -eq 0 ] && echo "the package is as it should be"
exit "$failed"
