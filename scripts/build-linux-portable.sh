#!/usr/bin/env bash
# Builds the portable Linux demo: one x86-64 program that runs on any Linux
# desktop with glibc 2.34 or later, with nothing else installed. SDL2 (built
# from Debian's SDL2 source package, its X11, Wayland, ALSA, PulseAudio and
# PipeWire back ends opened at run time) and libstdc++ are linked in; it needs
# only glibc, libgcc_s.so.1 and the desktop's own X11/Wayland and sound
# libraries. Writes BUILD_DIR/tiral25-invite (stripped) and checks it.
# Usage: scripts/build-linux-portable.sh [BUILD_DIR]   (default build-portable)
#
# Installs what is missing (scripts/install-deps.sh release; not with
# INVITE_NO_INSTALL=1). The static SDL2 is built once per machine
# (scripts/lib.sh, sdl2_build) and kept, keyed by its inputs' versions, in
#   ${INVITE_CACHE_DIR:-$HOME/.cache/tiral25-invite}/linux-sdl2-<key>
source "$(dirname "$0")/lib.sh"
build=$(realpath -m "${1:-build-portable}")
# The newest glibc symbol version the program may need.
glibc_limit=2.34

require release "cmake cmake" "make make" "gcc gcc" "g++ g++" "strip binutils" "objdump binutils" \
  "readelf binutils" "apt-get apt" "dpkg-source dpkg-dev" "/usr/include/SDL2/SDL.h libsdl2-dev" \
  "/usr/lib/$(gcc -print-multiarch 2>/dev/null || echo x86_64-linux-gnu)/pkgconfig/libpipewire-0.3.pc libpipewire-0.3-dev"

# --- SDL2 as a static library (once per machine) ----------------------------
# Every back end a desktop may have, each opened at run time. The work
# folder's random name must not end up in the library (SDL's assertions
# quote their source file).
sdl2_configure() {  # SRC BUILD PREFIX WORK
  cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS="-ffile-prefix-map=$4/=" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_STATIC_PIC=ON -DSDL_TEST=OFF \
    -DSDL_X11=ON -DSDL_X11_SHARED=ON -DSDL_WAYLAND=ON -DSDL_WAYLAND_SHARED=ON \
    -DSDL_ALSA=ON -DSDL_ALSA_SHARED=ON -DSDL_PULSEAUDIO=ON -DSDL_PULSEAUDIO_SHARED=ON \
    -DSDL_PIPEWIRE=ON -DSDL_PIPEWIRE_SHARED=ON \
    -DCMAKE_INSTALL_PREFIX="$3" | tee "$4/configure.log"
  local backend
  for backend in X11 WAYLAND ALSA PULSEAUDIO PIPEWIRE; do
    grep -q "SDL_${backend}_SHARED *(Wanted: ON): ON" "$4/configure.log" ||
      { echo "SDL2's $backend back end is not loaded at run time" >&2; return 1; }
  done
}
# The machine's own packages, named with its architecture: with another
# architecture's libpipewire-0.3-dev installed beside it (multiarch), the bare
# name prints both versions run together.
arch=$(dpkg --print-architecture)
sdl2_build linux-sdl2 1 "gcc-$(version_of "gcc-12:$arch")_pipewire-$(version_of "libpipewire-0.3-dev:$arch")"
sdl_prefix=$SDL2_PREFIX

# --- the demo ----------------------------------------------------------------
mkdir -p "$build"
# No path of this checkout or of the build tree goes into the program.
flags="-ffile-prefix-map=$root/= -ffile-prefix-map=$build/="
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DINVITE_PORTABLE_LINUX=ON \
  -DINVITE_BUILD_TOOLS=OFF -DINVITE_BUILD_TESTS=OFF -DINVITE_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$flags" -DSDL2_DIR="$sdl_prefix/lib/cmake/SDL2" >"$build/configure.log" 2>&1 ||
  { tail -20 "$build/configure.log" >&2; die "configuring the demo failed (see $build/configure.log)"; }
cmake --build "$build" -j"$jobs" --target tiral25-invite >"$build/build.log" 2>&1 ||
  { tail -20 "$build/build.log" >&2; die "building the demo failed (see $build/build.log)"; }
strip -o "$build/tiral25-invite.tmp" "$build/app/tiral25-invite"

# What the program asks of the system it runs on.
needed=$(readelf -d "$build/tiral25-invite.tmp" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort | paste -sd' ' -)
newest=$(objdump -T "$build/tiral25-invite.tmp" | grep -o 'GLIBC_[0-9.]*' | sort -uV | tail -n 1)
allowed='^(libc\.so\.6|libm\.so\.6|libgcc_s\.so\.1|ld-linux-x86-64\.so\.2)$'
foreign=$(tr ' ' '\n' <<<"$needed" | grep -vE "$allowed" || true)
[ -z "$foreign" ] || die "the program needs libraries it should not: $(paste -sd' ' - <<<"$foreign")"
[ "$(printf '%s\n' "GLIBC_$glibc_limit" "$newest" | sort -V | tail -n 1)" = "GLIBC_$glibc_limit" ] ||
  die "the program needs $newest, newer than GLIBC_$glibc_limit"
mv -f "$build/tiral25-invite.tmp" "$build/tiral25-invite"
echo "build-linux-portable: $build/tiral25-invite: $(stat -c %s "$build/tiral25-invite") bytes; needs $needed; newest symbol version $newest"
