#!/bin/sh
# Rewrites the reference pictures of menu/tests/reference/ with what the build draws now,
# on purpose: after a change that is meant to alter what a scene looks like. Look at every
# rewritten picture (git diff --stat, an image viewer) before committing them.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$here/build"}
cmake --build "$build" --target menu_reference_pictures_tests tavo tavo-text tavo-menu
TAVO_UPDATE_REFERENCES=1 "$build/menu/tests/menu_reference_pictures_tests" | grep "rewrote the reference picture" || true
echo "Rewrote the pictures in $here/menu/tests/reference/; look at them before committing."
