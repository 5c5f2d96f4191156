#!/bin/sh
# The installed form of the X11 program: `cmake --install` puts it where Debian keeps
# XScreenSaver's hacks, and `cpack -G DEB` makes meniscus_2.1_amd64.deb holding those two files,
# depending on the libraries it links (GLX, not the tests' OSMesa); the program taken out of the
# package runs. Where the Wayland program is built, it is in /usr/bin and in the package too.
# Nothing is installed on the machine.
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
[ "$files" = "$wayland./usr/libexec/xscreensaver/meniscus $wayland_man./usr/share/xscreensaver/config/meniscus.xml " ] ||
  fail "the package holds: $files"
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

dpkg-deb -x "$deb" "$work/extracted" || fail "dpkg-deb -x"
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
