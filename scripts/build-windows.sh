#!/usr/bin/env bash
# Builds tiral25-invite for 64-bit Windows on Debian 12 and packs it:
#   dist/tiral25-invite-win64.zip   tiral25-invite.exe (one static file) + README.txt
# Usage: scripts/build-windows.sh [--tests]   (--tests: the unit tests as well)
#
# Installs what is missing with apt-get (as root or through sudo; not with
# INVITE_NO_INSTALL=1). SDL2 and GoogleTest for Windows are cross-built once
# from Debian's own sources (scripts/lib.sh, sdl2_build) into
#   ${INVITE_CACHE_DIR:-~/.cache/tiral25-invite}/mingw-deps-<versions>
# and reused by every later build; the key holds every input's version, so
# an update of any of them makes a new prefix. The build tree is
# ${INVITE_WINDOWS_BUILD_DIR:-build-windows}.
source "$(dirname "$0")/lib.sh"

with_tests=OFF
case "${1:-}" in
  "") ;;
  --tests) with_tests=ON ;;
  *) echo "usage: $0 [--tests]" >&2; exit 2 ;;
esac

build=${INVITE_WINDOWS_BUILD_DIR:-$root/build-windows}
toolchain=$root/cmake/mingw-w64-x86_64.cmake
mkdir -p "$build"

# ---- what the build needs -------------------------------------------------
require windows \
  "x86_64-w64-mingw32-g++-posix g++-mingw-w64-x86-64-posix" \
  "x86_64-w64-mingw32-gcc-posix gcc-mingw-w64-x86-64-posix" \
  "x86_64-w64-mingw32-objdump binutils-mingw-w64-x86-64" \
  "x86_64-w64-mingw32-strip binutils-mingw-w64-x86-64" \
  "cmake cmake" "make make" "dpkg-source dpkg-dev" "zip zip" \
  "/usr/src/googletest/CMakeLists.txt googletest"

# ---- SDL2 and GoogleTest for Windows, cached ------------------------------
# Recipe 2: SDL's objects carry no build path (its GL renderers name their
# source file in error texts), so the exe does not depend on where the
# prefix was built.
sdl2_configure() {  # SRC BUILD PREFIX WORK
  cmake -S "$1" -B "$2" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS="-ffile-prefix-map=$4=." \
    -DCMAKE_INSTALL_PREFIX="$3" -DSDL_STATIC=ON -DSDL_SHARED=OFF -DSDL_TEST=OFF
}
sdl2_also() {  # WORK PREFIX: GoogleTest from /usr/src/googletest, into the same prefix
  cmake -S /usr/src/googletest -B "$1/gtest" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$2" &&
    cmake --build "$1/gtest" -j"$jobs" && cmake --install "$1/gtest"
}
arch=$(dpkg --print-architecture)
sdl2_build mingw-deps 2 "gtest-$(version_of googletest:all)_gcc-$(version_of "g++-mingw-w64-x86-64-posix:$arch")_crt-$(version_of mingw-w64-x86-64-dev:all)"
deps=$SDL2_PREFIX

# ---- the demo --------------------------------------------------------------
# A tree configured against another dependency prefix starts afresh.
if [ -f "$build/CMakeCache.txt" ] && ! grep -qxF "MINGW_DEPS_PREFIX:UNINITIALIZED=$deps" "$build/CMakeCache.txt" &&
   ! grep -qxF "MINGW_DEPS_PREFIX:PATH=$deps" "$build/CMakeCache.txt"; then
  rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
fi
# The same commit gives the same exe wherever and whenever it is built: no
# build path in the objects (source and build tree mapped to fixed names)
# and no link time in the PE header.
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DMINGW_DEPS_PREFIX:PATH="$deps" \
  -DCMAKE_BUILD_TYPE=Release -DINVITE_BUILD_TOOLS=OFF -DINVITE_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="-ffile-prefix-map=$root=src -ffile-prefix-map=$build=build" \
  -DCMAKE_EXE_LINKER_FLAGS="-Wl,--no-insert-timestamp" \
  -DINVITE_BUILD_TESTS="$with_tests" >"$build/configure.log" 2>&1 ||
  { tail -n 30 "$build/configure.log" >&2; die "configuring failed (see $build/configure.log)"; }
if [ "$with_tests" = ON ]; then
  cmake --build "$build" -j"$jobs"
else
  cmake --build "$build" -j"$jobs" --target tiral25-invite
fi
exe=$build/app/tiral25-invite.exe

# One file to hand out: nothing but Windows' own DLLs may be imported.
imports=$(x86_64-w64-mingw32-objdump -p "$exe" | awk '/DLL Name:/ { print $3 }')
foreign=$(grep -viE '^(kernel32|user32|gdi32|winmm|imm32|ole32|oleaut32|version|advapi32|setupapi|shell32|msvcrt|bcrypt|ws2_32|hid|dinput8|dxgi|cfgmgr32|uxtheme)\.dll$' <<<"$imports" || true)
[ -z "$foreign" ] || die "$exe needs DLLs that Windows does not have: $(paste -sd' ' - <<<"$foreign")"

# ---- the zip: complete, or not there at all --------------------------------
mkdir -p dist
stage=$(mktemp -d "$build/.zip.XXXXXX")
trap 'rm -rf "$stage"' EXIT
# The same bytes from the same commit: its time (SOURCE_DATE_EPOCH when
# given) stands for the build time, in the stripped exe's PE header (strip
# stamps that, unlike the linker) and on the zip's members.
epoch=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || echo 315532800)}
SOURCE_DATE_EPOCH=$epoch x86_64-w64-mingw32-strip -o "$stage/tiral25-invite.exe" "$exe"
sed 's/$/\r/' "$build/README.txt" >"$stage/README.txt"  # Windows line ends; the build fills in the names
# The members in a fixed order, their times as UTC, fixed modes, and no extra
# fields (-X: no owners, no extended times).
chmod 644 "$stage/tiral25-invite.exe" "$stage/README.txt"
touch -d "@$epoch" "$stage/tiral25-invite.exe" "$stage/README.txt"
zip_tmp=dist/.tiral25-invite-win64.zip.tmp
rm -f "$zip_tmp"
(cd "$stage" && TZ=UTC zip -q -X -9 "$root/$zip_tmp" README.txt tiral25-invite.exe)
mv -f "$zip_tmp" dist/tiral25-invite-win64.zip
echo "dist/tiral25-invite-win64.zip: $(stat -c %s dist/tiral25-invite-win64.zip) bytes" \
  "(tiral25-invite.exe $(stat -c %s "$stage/tiral25-invite.exe") bytes; imports $(paste -sd' ' - <<<"$imports"))"
