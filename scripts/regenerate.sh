#!/bin/bash
# Regenerates every committed file that is made from the content folder (or
# from the picture): the reference pictures of the picture tests
# (tests/capture/reference/), docs/contact-sheet.png and the program's icon
# (assets/icon/). Run it after changing the content, look at the pictures and
# commit them.
#
#   scripts/regenerate.sh [BUILD_DIR]     (default: build/)
build=${1:+$(realpath -m "$1")}
source "$(dirname "$0")/lib.sh"
build=${build:-$root/build}

cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" -j"$jobs" --target invite-tool scene_pictures_test icongen
cmake --build "$build" --target icon-assets
INVITE_UPDATE_REFERENCES=1 ctest --test-dir "$build" -R ScenePictures >/dev/null
"$build/tools/invite-tool/invite-tool" contact-sheet "$root/docs/contact-sheet.png" --seed 1 >/dev/null
echo "regenerate: the reference pictures, docs/contact-sheet.png and assets/icon/ are made from $(
  grep '^INVITE_CONTENT_DIR:' "$build/CMakeCache.txt" | cut -d= -f2)"
