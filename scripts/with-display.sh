#!/usr/bin/env bash
# Runs a command with a display: the desktop's when there is one, else a virtual one
# (Xvfb) drawn by Mesa's software renderer.
set -euo pipefail
if [ -n "${DISPLAY:-}" ]; then
  exec "$@"
fi
export LIBGL_ALWAYS_SOFTWARE=1
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
