#!/usr/bin/env bash
# Builds the invite for web browsers: the same code compiled to WebAssembly
# with Debian's emscripten, against SDL2 built for WebAssembly from Debian's
# own SDL2 source package. Writes dist/web/ (index.html, the .js and the
# .wasm); scripts/serve-web.sh serves it.
#
# Installs what is missing with apt-get (as root or through sudo; not with
# INVITE_NO_INSTALL=1). SDL2 for WebAssembly is built once per machine and
# kept outside the clone, keyed by the SDL2 source version and emscripten's
# version (scripts/lib.sh, sdl2_build):
#   ${INVITE_CACHE_DIR:-$HOME/.cache/tiral25-invite}/web-sdl2-<key>
# Knobs: INVITE_WEB_BUILD_DIR (default build-web), INVITE_JOBS.
source "$(dirname "$0")/lib.sh"
build=${INVITE_WEB_BUILD_DIR:-build-web}

# Pitfall of a node that is not Debian's: emscripten's JS optimiser needs
# acorn from Debian's node modules folder.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

require web "emcc emscripten" "em++ emscripten" "emcmake emscripten" "emar emscripten" "cmake cmake" \
  "make make" "node nodejs" "python3 python3" "gzip gzip" "apt-get apt" "dpkg-source dpkg-dev"

# --- SDL2 for WebAssembly (once per machine) ---------------------------------
# Threads are off in emscripten's default build (no SharedArrayBuffer
# needed), so the demo's loop runs from the browser's animation frames. Its
# objects carry no build path (its GLES2 renderer names its source file in
# error texts, and the folder it was built in would otherwise end up in the
# .wasm): recipe 2.
sdl2_configure() {  # SRC BUILD PREFIX WORK
  emcmake cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=Release \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DCMAKE_C_FLAGS="-ffile-prefix-map=$4=." \
    -DCMAKE_INSTALL_PREFIX="$3"
}
# (Named with its architecture, like every version lookup: with multiarch a
# bare name may match one package of several architectures.)
sdl2_build web-sdl2 2 "emscripten-$(dpkg-query -W -f='${Version}' emscripten:all 2>/dev/null || emcc -dumpversion)"
sdl_prefix=$SDL2_PREFIX
[ "${INVITE_WEB_SDL_ONLY:-0}" = 1 ] && exit 0

# --- the invite --------------------------------------------------------------
# No build path in what the page loads: the same commit gives the same files
# wherever it is built.
build_path=$(mkdir -p "$build" && cd "$build" && pwd)
emcmake cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DINVITE_BUILD_TESTS=OFF -DINVITE_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="-ffile-prefix-map=$root=src -ffile-prefix-map=$build_path=build" \
  -DSDL2_DIR="$sdl_prefix/lib/cmake/SDL2" >/dev/null
cmake --build "$build" -j"$jobs" --target tiral25-invite-web

# dist/web is written beside itself and moved in place only when complete.
mkdir -p dist
staging=$(mktemp -d "$root/dist/.web.XXXXXX")
trap 'rm -rf "$staging"' EXIT
cp "$build/app/web/index.html" "$build/app/web/tiral25-invite.js" "$build/app/web/tiral25-invite.wasm" "$staging/"
chmod 755 "$staging"
rm -rf dist/web.old
[ -d dist/web ] && mv dist/web dist/web.old
mv "$staging" dist/web
rm -rf dist/web.old
trap - EXIT
for f in dist/web/*; do
  printf 'build-web: %-28s %8d bytes, %7d gzipped\n' "$f" "$(stat -c%s "$f")" "$(gzip -9c "$f" | wc -c)"
done
